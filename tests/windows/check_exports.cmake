# SPDX-License-Identifier: MIT
# tirnash.dll must export exactly the four functions of tirnash.h and nothing else.
# cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DDLL=<tirnash.dll> -P check_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n([^\n]+\n)*" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" lines "${table}")
set(entries "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${line}")
  list(APPEND entries "${name}")
endforeach()
list(SORT entries)
message(STATUS "exports: ${entries}")
if(NOT entries STREQUAL "CloseReg;OpenReg;Tirnashport;WriteBinReg")
  message(FATAL_ERROR "tirnash.dll exports '${entries}', not exactly CloseReg;OpenReg;Tirnashport;WriteBinReg")
endif()
