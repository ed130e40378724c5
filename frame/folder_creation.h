// Creating the folders of a path, as checkpoint creation, the drive markers and the boot disk
// need them.
#pragma once

#include <string_view>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Creates every folder of `path` that is missing, from the one below the drive's root ("X:\")
/// down to the whole path; a folder that exists already is no failure. At the first other
/// failure logs "Unable to create directory: " with the partial path and the system error and
/// returns that error, access denied (5) as write protected (19). 0 when every folder exists.
plat::Error CreateFolderPath(LibraryState& state, std::string_view path);

/// CreateFolderPath for the folder that holds the file `filePath` (the path cut at its last
/// backslash after "X:\"); 0 for a file with no such backslash, which needs no folder.
plat::Error CreateParentFolders(LibraryState& state, std::string_view filePath);

}  // namespace cfx
