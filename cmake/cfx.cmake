# The library, in three layers that each link only downward (docs/architecture.md):
#   cfx_foundation  frame/ (outside frame/lifecycle/) and resources/
#   cfx_subsystems  drives/ store/ monitor/ restore/ bootdisk/
#   cfx_lifecycle   frame/lifecycle/
# They are static position-independent libraries; cfxcore stands for all three (the unit tests
# and the benchmarks link it), and libcfx.so wraps them with the exports that
# resources/exports.map lists.
function(cfx_layer name)
  set(patterns "")
  foreach(folder ${ARGN})
    list(APPEND patterns ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

cfx_layer(cfx_foundation frame resources)
target_link_libraries(cfx_foundation PUBLIC tvplatform krc32 chkdsk)
cfx_layer(cfx_subsystems drives store monitor restore bootdisk)
target_link_libraries(cfx_subsystems PUBLIC cfx_foundation)
cfx_layer(cfx_lifecycle frame/lifecycle)
target_link_libraries(cfx_lifecycle PUBLIC cfx_subsystems)

add_library(cfxcore INTERFACE)
target_link_libraries(cfxcore INTERFACE cfx_lifecycle)

set(CFX_EXPORT_MAP ${PROJECT_SOURCE_DIR}/resources/exports.map)
# The shared object has no code of its own: it is the three layers linked whole.
set(CFX_MODULE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/cfx_module.cpp)
if(NOT EXISTS ${CFX_MODULE_SOURCE})
  file(WRITE ${CFX_MODULE_SOURCE} "// libcfx.so: the library's layers linked whole.\n")
endif()
add_library(cfx SHARED ${CFX_MODULE_SOURCE})
target_link_libraries(cfx PRIVATE
                      -Wl,--whole-archive cfx_lifecycle cfx_subsystems cfx_foundation
                      -Wl,--no-whole-archive tvplatform krc32 chkdsk)
if(WIN32)
  # cfx.dll exports what include/cfx.h marks CFX_API (__declspec(dllexport)), by the plain
  # names: --kill-at drops the @N that __stdcall adds. Its import library then maps the
  # decorated names that callers use to those plain names. The test Win32Exports compares the
  # DLL's export table with resources/exports.map.
  set(CFX_DEF ${CMAKE_CURRENT_BINARY_DIR}/cfx_exports.def)
  target_link_options(cfx PRIVATE -Wl,--kill-at -Wl,--output-def,${CFX_DEF})
  set_target_properties(cfx PROPERTIES PREFIX "" LINKER_LANGUAGE CXX)
  add_custom_command(TARGET cfx POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -DDLLTOOL=${CMAKE_DLLTOOL} -DDEF=${CFX_DEF}
                             -DDLL_NAME=cfx.dll -DIMPORT_LIBRARY=$<TARGET_LINKER_FILE:cfx>
                             -P ${PROJECT_SOURCE_DIR}/cmake/win32_import_library.cmake
                     VERBATIM)
else()
  target_link_options(cfx PRIVATE -Wl,--version-script=${CFX_EXPORT_MAP})
  # clang links its sanitizer runtimes into programs only: in the fuzz build the library leaves
  # their symbols to the program that loads it.
  if(NOT TOLVANE_FUZZ)
    target_link_options(cfx PRIVATE -Wl,--no-undefined)
  endif()
  set_target_properties(cfx PROPERTIES LINK_DEPENDS ${CFX_EXPORT_MAP} LINKER_LANGUAGE CXX)
endif()

# An include against the layers fails the build of the library (the check runs again whenever
# a file of the library changes) and the test LibraryLayers.
set(CFX_LAYER_CHECK ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                    -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
set(CFX_CHECKED_PATTERNS "")
foreach(folder frame drives store monitor restore bootdisk resources)
  list(APPEND CFX_CHECKED_PATTERNS ${PROJECT_SOURCE_DIR}/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE CFX_ALL_FILES CONFIGURE_DEPENDS ${CFX_CHECKED_PATTERNS})
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/cfx_layers.stamp
                   COMMAND ${CFX_LAYER_CHECK}
                   COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/cfx_layers.stamp
                   DEPENDS ${CFX_ALL_FILES} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
                   COMMENT "Checking the includes of the library against its layers")
add_custom_target(cfx_layer_check DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/cfx_layers.stamp)
add_dependencies(cfx_foundation cfx_layer_check)
add_test(NAME LibraryLayers COMMAND ${CFX_LAYER_CHECK})
