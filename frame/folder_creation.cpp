#include "frame/folder_creation.h"

#include <string>

#include "frame/error_log.h"
#include "platform/files.h"

namespace cfx {
namespace {

/// Where the walk starts: after the drive letter, the colon and the first backslash.
constexpr std::size_t kBelowRoot = 3;

/// Creates one folder; 0 when it was made or was there already.
plat::Error CreateOneFolder(LibraryState& state, std::string_view folder) {
  const plat::Error error = state.machine.files().CreateDirectory(folder);
  if (error == plat::err::kSuccess || error == plat::err::kAlreadyExists) return 0;
  LogError(state, "Unable to create directory: ", folder, error);
  return error == plat::err::kAccessDenied ? plat::err::kWriteProtect : error;
}

}  // namespace

plat::Error CreateFolderPath(LibraryState& state, std::string_view path) {
  for (std::size_t i = kBelowRoot; i < path.size(); ++i) {
    if (path[i] != '\\') continue;
    if (const plat::Error error = CreateOneFolder(state, path.substr(0, i))) return error;
  }
  return CreateOneFolder(state, path);
}

plat::Error CreateParentFolders(LibraryState& state, std::string_view filePath) {
  const std::size_t cut = filePath.rfind('\\');
  if (cut == std::string_view::npos || cut < kBelowRoot) return 0;
  return CreateFolderPath(state, filePath.substr(0, cut));
}

}  // namespace cfx
