# Adds cmake/LeakSuppressions.cpp to every executable defined in dir and
# below it; the leak checker looks its suppressions up in the executable's
# dynamic symbols, so the symbol is exported.
function(velmora_leak_suppressions_everywhere dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp")
      target_link_options(${t} PRIVATE -Wl,--export-dynamic-symbol=__lsan_default_suppressions
                          -Wl,--export-dynamic-symbol=__lsan_default_options)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    velmora_leak_suppressions_everywhere("${sub}")
  endforeach()
endfunction()
