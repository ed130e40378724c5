// Removing folders and files the way every removal of the library does: a whole tree, or a
// checkpoint folder stripped down to its header and parent marker; forced file deletion; and
// the file count that sizes a removal's progress bar.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// Removes everything in the folder `path`: every subfolder with all its contents, and every
/// file except, when `removeFolder` is false and `depth` is 0, CPC.HDR and the names ending in
/// .PAR (both without regard to case). With `removeFolder` the folder itself goes too. Callers
/// pass depth 0. Each file handed to deletion counts as removed in the removal progress,
/// whether or not it went. Failures are logged and the walk goes on. A path that does not
/// name something below a drive's root ("X:\name") is refused, and logged as a folder that
/// cannot be removed when the folder was to go.
void RemoveFolderTree(LibraryState& state, std::string_view path, bool removeFolder, int depth);

/// Deletes the file `path`; when that fails and `attributes` (the file's, from a search) has
/// the read-only bit, sets the file's attributes to normal and deletes it again. A final
/// failure is logged as "Unable to delete file: " with the path and the system error. True
/// when the file went.
bool DeleteFileForced(LibraryState& state, std::string_view path, std::uint32_t attributes);

/// The number of files under the folder `path`, at every level; 0 when it does not exist.
std::uint32_t CountFiles(LibraryState& state, std::string_view path);

}  // namespace cfx
