# cfx.dll exports exactly the names of resources/exports.map, undecorated: reads the DLL's
# export table with objdump -p and compares. Run as
#   cmake -DOBJDUMP=... -DDLL=cfx.dll -DEXPORT_MAP=resources/exports.map -P check_win32_exports.cmake
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed (${result})")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
set(exported "")
foreach(entry ${entries})
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
  list(APPEND exported "${name}")
endforeach()

file(READ ${EXPORT_MAP} map)
string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" map "${map}")
string(REGEX MATCH "global:(.*)local:" globals "${map}")
string(REPLACE ";" " " globals "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z_0-9]*" listed "${globals}")

list(SORT exported)
list(SORT listed)
set(extra ${exported})
list(REMOVE_ITEM extra ${listed})
set(missing ${listed})
list(REMOVE_ITEM missing ${exported})
list(LENGTH exported count)
if(count EQUAL 0 OR extra OR missing)
  message(FATAL_ERROR "${DLL} exports ${count} names; not in ${EXPORT_MAP}: ${extra}; "
                      "listed but not exported: ${missing}")
endif()
message(STATUS "${DLL} exports exactly the ${count} names of ${EXPORT_MAP}")
