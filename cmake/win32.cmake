# The library as a 32-bit Windows DLL (cfx.dll) over the machine's Win32 backend
# (platform/win32/), with the stand-in engine and disk service as krc32.dll and chkdsk.dll, and
# the test program that runs them under Wine. Included by the top-level CMakeLists.txt when the
# win32 preset's toolchain (cmake/toolchain-mingw-i686.cmake) targets Windows.
enable_testing()
find_package(Threads REQUIRED)

# Everything includes from the repository root: "platform/files.h", "frame/library_state.h".
include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)

# Every DLL and program carries its own copy of the C and C++ run time and of the threads
# library: what it needs at run time is the system's DLLs and its own.
add_link_options(-static -static-libgcc -static-libstdc++)
# Programs and DLLs side by side, where Windows looks for a program's DLLs first.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

add_subdirectory(platform)
add_subdirectory(engine)
add_subdirectory(diskservice)
include(cmake/cfx.cmake)
add_subdirectory(frontend)
add_subdirectory(tests/win32)
