// Creating a file of the library's own (a header, a marker): created or emptied for writing,
// normal attributes, not shared, with its failure logged.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "frame/library_state.h"
#include "platform/files.h"

namespace cfx {

/// Creates (or empties) `path` for writing, normal attributes, without sharing, into `file`.
/// On failure logs `failureMessage` with the path and the system error, and returns the error.
plat::Error CreateFileForWriting(LibraryState& state, std::string_view path,
                                 std::string_view failureMessage,
                                 std::unique_ptr<plat::File>& file);

/// Writes `text` into `file` (at `path`): 0, or -1007 with "Unable to write file: " and the path
/// logged. A short write without an error code counts as a full disk.
std::int32_t WriteFileText(LibraryState& state, plat::File& file, std::string_view path,
                           std::string_view text);

/// The same for an empty file (a marker), closed at once.
plat::Error CreateEmptyFile(LibraryState& state, std::string_view path,
                            std::string_view failureMessage);

}  // namespace cfx
