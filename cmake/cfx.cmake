# The library: a static position-independent core that the tests link, and libcfx.so
# around it, exporting only what resources/exports.map lists.
file(GLOB CFX_CORE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/frame/*.cpp
  ${PROJECT_SOURCE_DIR}/drives/*.cpp
  ${PROJECT_SOURCE_DIR}/store/*.cpp
  ${PROJECT_SOURCE_DIR}/monitor/*.cpp
  ${PROJECT_SOURCE_DIR}/restore/*.cpp
  ${PROJECT_SOURCE_DIR}/bootdisk/*.cpp
  ${PROJECT_SOURCE_DIR}/resources/*.cpp)

add_library(cfxcore STATIC ${CFX_CORE_SOURCES})
target_link_libraries(cfxcore PUBLIC tvplatform krc32 chkdsk)
set_target_properties(cfxcore PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

set(CFX_EXPORT_MAP ${PROJECT_SOURCE_DIR}/resources/exports.map)
# The shared object has no code of its own: it is cfxcore linked whole.
set(CFX_MODULE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/cfx_module.cpp)
if(NOT EXISTS ${CFX_MODULE_SOURCE})
  file(WRITE ${CFX_MODULE_SOURCE} "// libcfx.so: cfxcore linked whole.\n")
endif()
add_library(cfx SHARED ${CFX_MODULE_SOURCE})
target_link_libraries(cfx PRIVATE -Wl,--whole-archive cfxcore -Wl,--no-whole-archive
                      tvplatform krc32 chkdsk)
target_link_options(cfx PRIVATE -Wl,--version-script=${CFX_EXPORT_MAP} -Wl,--no-undefined)
set_target_properties(cfx PROPERTIES LINK_DEPENDS ${CFX_EXPORT_MAP} LINKER_LANGUAGE CXX)
