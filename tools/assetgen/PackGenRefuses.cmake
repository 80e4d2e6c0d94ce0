# Runs packgen over manifests with names that would leave the pack folder or
# words it does not know, and fails unless each is refused with nothing
# written outside. -DGEN=<packgen> -DOUT=<scratch folder>
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(lines
  "seffects1 ../escape.jpg screen landscape full"
  "../escape 1013.jpg screen landscape full"
  "seffects1 sub/1013.jpg screen landscape full"
  "seffects1 sub\\\\1013.jpg screen landscape full"
  "seffects1 1013.gif screen landscape full"
  "seffects1 1013.jpg glitter landscape full"
  "seffects1 1013.jpg screen sideways full"
  "seffects1 1013.jpg screen landscape middle"
  "seffects1 1013.jpg screen landscape full extra"
  "aframes3 ../2_01.jpg frame landscape side-left 2"
  "aframes3 2_01.jpg frame landscape side-left"
  "aframes3 2_01.jpg frame landscape corner 2"
  "aframes3 2_01.jpg frame any side-left 2"
  "aframes3 2_01.jpg frame-clear landscape side-left 2"
  "aframes3 2_01.jpg frame landscape side-left 2 extra"
  "seffects1 1013.jpg screen landscape full 0x64"
  "seffects1 1013.jpg screen landscape full 64x64 extra"
  "stickers4 heart.svg screen any full"
  "stickers4 heart.svg path any full 64x64"
  "fonts2 font0.ttf font any full"
  "@total seffects1 -5"
  "@total seffects1 1000")
set(n 0)
foreach(line IN LISTS lines)
  math(EXPR n "${n} + 1")
  file(WRITE "${OUT}/m${n}.txt" "${line}\n")
  execute_process(COMMAND "${GEN}" "${OUT}/m${n}.txt" "${OUT}/run${n}/content" RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "accepted: ${line}")
  endif()
  file(GLOB_RECURSE written "${OUT}/run${n}/*")
  if(written)
    message(FATAL_ERROR "wrote ${written} for: ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
message(STATUS "${n} bad lines refused")
