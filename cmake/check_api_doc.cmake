# Refuses an export of libcfx.so that the front ends' reference does not describe:
#
#   cmake -DSOURCE_DIR=<repository root> -P cmake/check_api_doc.cmake
#
# Every name of resources/exports.map must have its entry under "## The exports" of
# docs/api.md: a heading that names it (#### `CFX_Name`) or its declaration (CFX_Name(...)).
# Each missing name is reported and the script fails.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_api_doc: SOURCE_DIR is not set")
endif()

file(STRINGS ${SOURCE_DIR}/resources/exports.map lines REGEX "^[ \t]*[A-Za-z_][A-Za-z0-9_]*;")
file(READ ${SOURCE_DIR}/docs/api.md doc)
string(FIND "${doc}" "\n## The exports\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "docs/api.md has no section \"## The exports\"")
endif()
string(SUBSTRING "${doc}" ${start} -1 reference)

set(missing "")
foreach(line ${lines})
  string(STRIP "${line}" name)
  string(REPLACE ";" "" name "${name}")
  string(FIND "${reference}" "${name}(" declared)
  if(declared EQUAL -1 AND NOT reference MATCHES "\n####[^\n]*`${name}`")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " names)
  message(FATAL_ERROR "docs/api.md does not describe these exports of libcfx.so: ${names}")
endif()
