/*
 * Walks folders recursively through the machine's file interface. RemoveFolderTree deletes files
 * through DeleteFileForced and updates the removal progress after each one, and CountFiles gives a
 * file total. Both skip the "." and ".." entries, which would lead the walk back up the tree.
 */
#include "frame/folder_removal.h"

#include <string>
#include <vector>

#include "frame/error_log.h"
#include "frame/removal_progress.h"
#include "platform/files.h"

namespace cfx {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

/// The files a stripped checkpoint folder keeps: its header and its parent marker.
bool KeptWhenStripped(std::string_view name) {
  // For example, "cpc.hdr" and "A.par" are kept, but "A.PARX" is not, because only the last four
  // characters are compared.
  return EqualsNoCase(name, "CPC.HDR") ||
         (name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".PAR"));
}

/// True for "X:\" followed by a name: something a removal may take. An empty path, a relative
/// one or a drive's root would make a search of "\*.*" or "X:\*.*" and empty a whole drive.
bool IsBelowDriveRoot(std::string_view path) {
  if (path.size() < 4 || path[1] != ':' || path[2] != '\\') return false;
  const char letter = path[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
  // Some character other than a backslash or dot must follow "X:\". So "C:\..\" and "C:\\" are
  // refused, while "C:\a" passes.
  return path.find_first_not_of("\\.", 3) != std::string_view::npos;
}

bool IsDotEntry(const std::string& name) {
  return name == "." || name == "..";
}

}  // namespace

void RemoveFolderTree(LibraryState& state, std::string_view path, bool removeFolder, int depth) {
  const std::string folder(path);
  if (!IsBelowDriveRoot(folder)) {
    if (removeFolder) LogError(state, "Unable to delete folder: ", folder, plat::err::kBadPathname);
    return;
  }
  plat::Files& files = state.machine.files();
  std::vector<plat::FindData> entries;
  // Each entry's kind and read-only bit are all the removal needs of it.
  if (files.FindEx(folder + "\\*.*", plat::FindDetail::kStatus, entries) != plat::err::kSuccess) {
    // A folder that cannot be listed counts as empty, so at most the removal of the folder itself
    // is tried.
    entries.clear();
  }
  // Stripping covers only the top folder's own files.
  const bool strip = depth == 0 && !removeFolder;
  for (const plat::FindData& entry : entries) {
    const std::string entryPath = folder + "\\" + entry.name;
    if ((entry.attributes & plat::attr::kDirectory) != 0) {
      // Subfolders go whole even while stripping, since the recursive call passes removeFolder
      // true.
      if (!IsDotEntry(entry.name)) RemoveFolderTree(state, entryPath, true, depth + 1);
      continue;
    }
    if (strip && KeptWhenStripped(entry.name)) continue;
    DeleteFileForced(state, entryPath, entry.attributes);
    ++state.store.removal.removedFiles;
    UpdateRemovalProgress(state);
  }
  // Without removeFolder, the emptied folder is left in place.
  if (!removeFolder) return;
  if (const plat::Error error = files.RemoveDirectory(folder); error != plat::err::kSuccess) {
    LogError(state, "Unable to delete folder: ", folder, error);
  }
}

bool DeleteFileForced(LibraryState& state, std::string_view path, std::uint32_t attributes) {
  plat::Files& files = state.machine.files();
  plat::Error error = files.DeleteFile(path);
  // The read-only bit is the one the search saw. The attribute change's result is ignored, and the
  // second delete decides the outcome.
  if (error != plat::err::kSuccess && (attributes & plat::attr::kReadOnly) != 0) {
    files.SetAttributes(path, plat::attr::kNormal);
    error = files.DeleteFile(path);
  }
  if (error == plat::err::kSuccess) return true;
  LogError(state, "Unable to delete file: ", path, error);
  return false;
}

std::uint32_t CountFiles(LibraryState& state, std::string_view path) {
  const std::string folder(path);
  std::vector<plat::FindData> entries;
  if (state.machine.files().FindEx(folder + "\\*.*", plat::FindDetail::kKinds, entries) !=
      plat::err::kSuccess) {
    return 0;
  }
  std::uint32_t count = 0;
  for (const plat::FindData& entry : entries) {
    if ((entry.attributes & plat::attr::kDirectory) == 0) {
      ++count;
    } else if (!IsDotEntry(entry.name)) {
      // Each subfolder's count adds in: 2 files here and 3 below give 5.
      count += CountFiles(state, folder + "\\" + entry.name);
    }
  }
  return count;
}

}  // namespace cfx
