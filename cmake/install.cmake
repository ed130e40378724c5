# What front-end developers get: `cmake --install` puts libcfx.so and cfx.h, the machine's shared
# objects and front-end API headers, the stand-in engine and disk service, tolvane, a CMake
# package (find_package(cfx CONFIG): cfx::cfx), a pkg-config file (cfx.pc), the API reference
# and the example under the prefix; `cpack -G DEB` makes two Debian packages of the same rules:
# tolvane (component Runtime) and tolvane-dev (component Development).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The version is the one cfx.h declares; the shared object's SONAME carries its major part.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/cfx.h)
file(STRINGS ${PROJECT_SOURCE_DIR}/include/cfx.h CFX_VERSION_LINES
     REGEX "^#define CFX_VERSION_(MAJOR|MINOR|PATCH) [0-9]+$")
foreach(part MAJOR MINOR PATCH)
  if(NOT CFX_VERSION_LINES MATCHES "CFX_VERSION_${part} ([0-9]+)")
    message(FATAL_ERROR "include/cfx.h: no CFX_VERSION_${part}")
  endif()
  set(CFX_VERSION_${part} ${CMAKE_MATCH_1})
endforeach()
set(CFX_VERSION ${CFX_VERSION_MAJOR}.${CFX_VERSION_MINOR}.${CFX_VERSION_PATCH})

# The library under the name front ends know it by; in the tree, cfx::cfx is the library built
# here (examples/ builds against it).
add_library(cfx::cfx ALIAS cfx)
set_target_properties(cfx PROPERTIES VERSION ${CFX_VERSION} SOVERSION ${CFX_VERSION_MAJOR})
target_include_directories(cfx INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The machine's front-end API is C++ of the language level the machine is built with; its
# headers keep their "platform/..." includes under include/tolvane/.
target_include_directories(tvplatform_shared INTERFACE
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tolvane>)
target_compile_features(tvplatform_shared INTERFACE cxx_std_20)
set_target_properties(tvplatform_shared PROPERTIES EXPORT_NAME tvplatform)

# The installed objects find each other relative to where they are, so the tree works under any
# prefix (and unpacked anywhere) without LD_LIBRARY_PATH.
set(TOLVANE_INSTALLED_LIBRARIES cfx tvplatform_shared krc32_shared chkdsk_shared)
file(RELATIVE_PATH TOLVANE_LIB_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(${TOLVANE_INSTALLED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(tolvane PROPERTIES INSTALL_RPATH "$ORIGIN/${TOLVANE_LIB_FROM_BIN}")

# `cmake --build ... --target installed` builds what the install rules take, and nothing else.
# The install and CPack build nothing themselves (they would build every test and benchmark
# first): build `installed`, then install or package.
add_custom_target(installed)
add_dependencies(installed ${TOLVANE_INSTALLED_LIBRARIES} tolvane)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The engine and the disk service are loaded by libcfx only: installed, not exported.
install(TARGETS cfx tvplatform_shared EXPORT cfxTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
                NAMELINK_COMPONENT Development)
install(TARGETS krc32_shared chkdsk_shared LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT Runtime)
install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# Manual pages, section 1, as docs/man/<name>.1.
file(GLOB TOLVANE_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
if(TOLVANE_MAN_PAGES)
  install(FILES ${TOLVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/include/cfx.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT Development)
file(GLOB TOLVANE_PLATFORM_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.h)
install(FILES ${TOLVANE_PLATFORM_HEADERS}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tolvane/platform COMPONENT Development)
install(FILES ${PROJECT_SOURCE_DIR}/docs/api.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT Development)

# The CMake package: cfx::cfx, and for C++ front ends that use the machine's API cfx::tvplatform.
set(CFX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/cfx)
install(EXPORT cfxTargets NAMESPACE cfx:: DESTINATION ${CFX_PACKAGE_DIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/cfxConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/cfxConfig.cmake
                              INSTALL_DESTINATION ${CFX_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/cfxConfigVersion.cmake
                                 VERSION ${CFX_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cfxConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/cfxConfigVersion.cmake
        DESTINATION ${CFX_PACKAGE_DIR} COMPONENT Development)

# The pkg-config file names its folders relative to its own, like the CMake package, so that
# the tree works under any prefix; the Debian packages name theirs (cpack_pc_prefix.cmake).
file(RELATIVE_PATH CFX_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" CFX_PC_PREFIX "${CFX_PC_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/cfx.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cfx.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cfx.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT Development)

# Debian packages.
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${CFX_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolvane developers")
set(TOLVANE_PACKAGE_CONTACT "Tolvane developers <tolvane@example.org>"
    CACHE STRING "The Maintainer of the Debian packages")
set(CPACK_PACKAGE_CONTACT ${TOLVANE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checkpoint framework library for rollback front ends")
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME tolvane)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "checkpoint framework library (libcfx) with its stand-in machine\n"
    " libcfx takes, lists, deletes and discards checkpoints of the monitored drives, watches\n"
    " their space and prepares restores, on a stand-in PC (libtvplatform) with a stand-in\n"
    " checkpoint engine and disk service. The tolvane program works with it on the command line.")
# The C library and the C++ run time the objects link, found by dpkg-shlibdeps; the objects of
# the package itself are found in the package.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME tolvane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "checkpoint framework library (libcfx): development files\n"
    " cfx.h, the machine's front-end API headers, the CMake package cfx (cfx::cfx), the\n"
    " pkg-config file cfx.pc, the API reference and a small front end in C.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_pc_prefix.cmake)
include(CPack)
