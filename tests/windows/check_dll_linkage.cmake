# SPDX-License-Identifier: MIT
# What an installer's loader needs of tirnash.dll beyond its export names: it imports only
# from DLLs every Windows has, KERNEL32.dll, msvcrt.dll and ADVAPI32.dll (the registry), with
# no MinGW runtime DLL (they are linked in), and every export returns
# with a plain `ret`, as cdecl does (the caller removes the arguments); a `ret $N` would be
# stdcall, which the undecorated names alone do not show.
# cmake -DOBJDUMP=<mingw objdump> -DDLL=<tirnash.dll> -P check_dll_linkage.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(SORT imports)
message(STATUS "imports: ${imports}")
if(NOT imports STREQUAL "ADVAPI32.dll;KERNEL32.dll;msvcrt.dll")
  message(FATAL_ERROR "${DLL} imports from '${imports}', not only ADVAPI32.dll, KERNEL32.dll and msvcrt.dll")
endif()

execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${DLL} OUTPUT_VARIABLE code RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -d ${DLL} failed")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n([^\n]+\n)*" table "${headers}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_]+" names "${table}")
foreach(entry IN LISTS names)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
  # The function's block in the disassembly: from its label (on 32-bit with a leading
  # underscore, and @N after a stdcall name) to the blank line before the next one.
  string(REGEX MATCH "<_${name}@[0-9]+>:" stdcall_label "${code}")
  set(start -1)
  foreach(label "<${name}>:" "<_${name}>:" ${stdcall_label})
    if(start EQUAL -1)
      string(FIND "${code}" "${label}" start)
    endif()
  endforeach()
  if(start EQUAL -1)
    message(FATAL_ERROR "no code for the export ${name} in ${DLL}")
  endif()
  string(SUBSTRING "${code}" ${start} -1 body)
  string(FIND "${body}" "\n\n" end)
  string(SUBSTRING "${body}" 0 ${end} body)
  string(REGEX MATCHALL "\tret[lq]?[ \t]*[^\n]*" returns "${body}")
  list(TRANSFORM returns STRIP)
  if(returns STREQUAL "")
    message(FATAL_ERROR "${name} has no ret of its own")
  endif()
  foreach(ret IN LISTS returns)
    if(NOT ret MATCHES "^ret[lq]?$")
      message(FATAL_ERROR "${name} returns with '${ret}': the callee removes arguments (stdcall), not cdecl")
    endif()
  endforeach()
  message(STATUS "${name}: ${returns}")
endforeach()
