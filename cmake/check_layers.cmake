# Refuses an include that goes against the library's layers (docs/architecture.md):
#
#   cmake -DSOURCE_DIR=<repository root> -P cmake/check_layers.cmake
#
# Every #include "..." of the library's sources is checked. The foundation (frame/ outside
# frame/lifecycle/, resources/, and the per-subsystem state structs <folder>/<folder>_state.h)
# includes only the foundation; a subsystem includes the foundation, itself and the subsystems
# before it in the order drives, store, monitor, then restore and bootdisk (which do not include
# each other); the lifecycle (frame/lifecycle/) includes anything of the library. All of them
# may include include/cfx.h, platform/ (its interfaces, not the stand-in), engine/ and
# diskservice/, and nothing else of the repository. Each refused include is reported as
# "file:line: ..." and the script fails.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(LIBRARY_FOLDERS frame drives store monitor restore bootdisk resources)
# The subsystems in their order; a subsystem may include those of a lower rank.
set(SUBSYSTEM_RANK_drives 1)
set(SUBSYSTEM_RANK_store 2)
set(SUBSYSTEM_RANK_monitor 3)
set(SUBSYSTEM_RANK_restore 4)
set(SUBSYSTEM_RANK_bootdisk 4)

# layer_of(<path from the root> <out layer> <out folder>): layer "foundation", "subsystem",
# "lifecycle", "below" (what the library stands on) or "outside"; folder: the subsystem's.
function(layer_of path out_layer out_folder)
  set(folder "")
  if(path MATCHES "^frame/lifecycle/")
    set(layer lifecycle)
  elseif(path MATCHES "^(frame|resources)/")
    set(layer foundation)
  elseif(path MATCHES "^(drives|store|monitor|restore|bootdisk)/")
    set(folder ${CMAKE_MATCH_1})
    if(path STREQUAL "${folder}/${folder}_state.h")
      set(layer foundation)  # plain data that LibraryState aggregates
    else()
      set(layer subsystem)
    endif()
  elseif(path STREQUAL "cfx.h" OR path MATCHES "^(engine|diskservice)/"
         OR (path MATCHES "^platform/" AND NOT path MATCHES "^platform/standin/"))
    set(layer below)
  else()
    set(layer outside)
  endif()
  set(${out_layer} ${layer} PARENT_SCOPE)
  set(${out_folder} "${folder}" PARENT_SCOPE)
endfunction()

# allowed(<file's layer> <file's folder> <included layer> <included folder> <out>)
function(allowed layer folder included_layer included_folder out)
  set(ok FALSE)
  if(included_layer STREQUAL "below" OR
     (layer STREQUAL "lifecycle" AND NOT included_layer STREQUAL "outside"))
    set(ok TRUE)
  elseif(included_layer STREQUAL "foundation")
    set(ok TRUE)
  elseif(layer STREQUAL "subsystem" AND included_layer STREQUAL "subsystem")
    if(folder STREQUAL included_folder OR
       SUBSYSTEM_RANK_${included_folder} LESS SUBSYSTEM_RANK_${folder})
      set(ok TRUE)
    endif()
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

function(describe layer folder out)
  if(layer STREQUAL "subsystem")
    set(${out} "the ${folder} subsystem" PARENT_SCOPE)
  elseif(layer STREQUAL "outside")
    set(${out} "no part of the library or what it stands on" PARENT_SCOPE)
  else()
    set(${out} "the ${layer}" PARENT_SCOPE)
  endif()
endfunction()

set(sources "")
foreach(top ${LIBRARY_FOLDERS})
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

set(violations 0)
foreach(source ${sources})
  layer_of(${source} layer folder)
  file(READ ${SOURCE_DIR}/${source} content)
  # One list entry per line; semicolons would split entries, so they go first.
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    layer_of(${included} included_layer included_folder)
    allowed(${layer} "${folder}" ${included_layer} "${included_folder}" ok)
    if(NOT ok)
      describe(${layer} "${folder}" from)
      describe(${included_layer} "${included_folder}" to)
      message("${source}:${number}: includes \"${included}\" of ${to}, which ${from} may not use")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the library's layers "
                      "(docs/architecture.md)")
endif()
message("The includes of ${checked} library files keep to the layers.")
