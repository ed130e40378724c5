# The import library of a DLL whose __stdcall exports carry plain names (linked with
# --kill-at): programs compiled against the header call CFX_Initialize@4, which must import
# CFX_Initialize. Reads the DLL's module definition (--output-def: "name = name@N") and makes
# the import library with dlltool --kill-at from the decorated names. Run as
#   cmake -DDLLTOOL=... -DDEF=... -DDLL_NAME=cfx.dll -DIMPORT_LIBRARY=... -P win32_import_library.cmake
file(STRINGS ${DEF} lines)
set(def "LIBRARY ${DLL_NAME}\nEXPORTS\n")
foreach(line ${lines})
  if(line MATCHES "^[ \t]+[A-Za-z_0-9]+ = ([A-Za-z_0-9]+@[0-9]+)")
    string(APPEND def "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^[ \t]+([A-Za-z_0-9]+)")
    string(APPEND def "  ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
file(WRITE ${DEF}.decorated "${def}")
execute_process(COMMAND ${DLLTOOL} --kill-at -d ${DEF}.decorated -l ${IMPORT_LIBRARY}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${DLLTOOL} failed (${result})")
endif()
