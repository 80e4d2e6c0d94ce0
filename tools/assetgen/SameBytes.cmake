# Runs the generator twice into fresh folders and fails unless every file
# has the same bytes both times. -DGEN=<generator>[;<arguments before the
# output folder>] -DOUT=<scratch folder>
file(REMOVE_RECURSE "${OUT}")
foreach(run a b)
  execute_process(COMMAND ${GEN} "${OUT}/${run}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "assetgen failed: ${rc}")
  endif()
endforeach()
file(GLOB_RECURSE files RELATIVE "${OUT}/a" "${OUT}/a/*")
list(LENGTH files count)
if(count LESS 2)
  message(FATAL_ERROR "assetgen wrote no assets")
endif()
# Hashed in this process: one compare tool run per file is slow for a few
# thousand files.
foreach(f IN LISTS files)
  if(NOT EXISTS "${OUT}/b/${f}")
    message(FATAL_ERROR "${f} missing from the second run")
  endif()
  file(SHA256 "${OUT}/a/${f}" ha)
  file(SHA256 "${OUT}/b/${f}" hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${f} differs between runs")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
message(STATUS "${count} files, same bytes")
