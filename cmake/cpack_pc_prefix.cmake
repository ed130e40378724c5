# Run by CPack before it packs the staged files: the Debian packages install under one known
# prefix, so their pkg-config files name it instead of locating it from their own folder.
file(GLOB_RECURSE pc_files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.pc")
foreach(pc ${pc_files})
  file(READ "${pc}" text)
  string(REGEX REPLACE "(^|\n)prefix=[^\n]*" "\\1prefix=${CPACK_PACKAGING_INSTALL_PREFIX}" text
                       "${text}")
  file(WRITE "${pc}" "${text}")
endforeach()
