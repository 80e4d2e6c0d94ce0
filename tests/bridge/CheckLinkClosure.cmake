# Fails when FORBIDDEN is among the comma-separated targets of CLOSURE.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "," ";" targets "${CLOSURE}")
if(FORBIDDEN IN_LIST targets)
  message(FATAL_ERROR "${FORBIDDEN} is linked: ${CLOSURE}")
endif()
message(STATUS "not linked: ${FORBIDDEN} (closure: ${CLOSURE})")
