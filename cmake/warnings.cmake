# Project-wide warnings. Third-party code (GoogleTest) comes from system headers.
add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wconversion -Wsign-conversion
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
  $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)
if(TOLVANE_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 reports false positives from inside libstdc++'s std::string when optimising
# (-Wrestrict, -Wmaybe-uninitialized: GCC bugs 105329 and 105651); they stay on in Debug builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>
                      $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
endif()
