/*
 * Builds each drive's checkpoint folder and file paths from checkpointRoot, and recognises
 * checkpoint folder names found on disk. A folder is named by its number in six hex digits,
 * followed by a suffix for its state. ClassifyCheckpointFolder maps those suffixes back through
 * FolderSuffix.
 */
#include "frame/checkpoint_paths.h"

#include <algorithm>

#include "frame/drive_index.h"
#include "frame/text_format.h"

namespace cfx {

const char* FolderSuffix(FolderState folderState) {
  switch (folderState) {
    case FolderState::kLive:
      return "";
    case FolderState::kDiscarded:
      return ".XXX";
    case FolderState::kDiscarding:
      return ".DIS";
    case FolderState::kDeleting:
      return ".DEL";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

FolderState ListedFolderState(const CheckpointRecord& record, DriveIndex drive) {
  // Yields only kDiscarded or kLive, never kDiscarding or kDeleting.
  return DriveSet(record.discardedSet).Has(drive) ? FolderState::kDiscarded : FolderState::kLive;
}

std::string CheckpointRootOf(const LibraryState& state, DriveIndex drive) {
  const std::string root = state.frame.checkpointRoot.Get();
  if (root.empty() || !drive.HasLetter()) return {};
  // The root's first character is replaced by the drive's letter: a root such as "C:\CPC" on drive
  // D gives "D:\CPC".
  return Format("%c%s", drive.letter(), root.c_str() + 1);
}

std::string CheckpointFolder(const LibraryState& state, DriveIndex drive, std::int32_t number,
                             FolderState folderState) {
  const std::string root = CheckpointRootOf(state, drive);
  if (root.empty()) return {};
  // Number 26 gives "00001A"; a number above 0xFFFFFF, or a negative one, gives more than six
  // digits, a name ClassifyCheckpointFolder does not accept.
  return Format("%s\\%06X%s", root.c_str(), static_cast<unsigned>(number),
                FolderSuffix(folderState));
}

std::string CheckpointHeaderPath(const LibraryState& state, DriveIndex drive, std::int32_t number,
                                 FolderState folderState) {
  const std::string folder = CheckpointFolder(state, drive, number, folderState);
  if (folder.empty()) return {};
  return folder + "\\CPC.HDR";
}

std::string ParentMarkerPath(const LibraryState& state, DriveIndex drive, std::int32_t number,
                             std::int32_t parent) {
  const std::string root = state.frame.checkpointRoot.Get();
  if (root.empty() || !drive.HasLetter()) return {};
  // Always inside the live folder: number 26 with parent 25 gives "<root>\00001A\000019.PAR".
  return Format("%c%s\\%06X\\%06X.PAR", drive.letter(), root.c_str() + 1,
                static_cast<unsigned>(number), static_cast<unsigned>(parent));
}

std::string SpaceMarkerPath(const LibraryState& state, DriveIndex drive, std::int32_t number,
                            std::uint32_t sizeKB) {
  const std::string root = CheckpointRootOf(state, drive);
  if (root.empty()) return {};
  // A size of 1024 KB gives "00000400.spc".
  return Format("%s\\%06X\\%08X.spc", root.c_str(), static_cast<unsigned>(number), sizeKB);
}

std::optional<FolderState> ClassifyCheckpointFolder(const plat::FindData& entry) {
  if ((entry.attributes & plat::attr::kDirectory) == 0) return std::nullopt;
  const std::string_view name = entry.name;
  // Either six hex digits alone, or six followed by a four-character suffix such as ".DIS".
  if (name.size() != 6 && name.size() != 10) return std::nullopt;
  const auto isHexDigit = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  };
  if (!std::all_of(name.begin(), name.begin() + 6, isHexDigit)) return std::nullopt;
  if (name.size() == 6) return FolderState::kLive;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  std::string suffix(name.substr(6));
  // Upper-casing lets the suffix match in any letter case; kLive's empty suffix can never match a
  // 10-character name, so it is left out of the loop.
  std::transform(suffix.begin(), suffix.end(), suffix.begin(), upper);
  for (FolderState folderState :
       {FolderState::kDiscarded, FolderState::kDiscarding, FolderState::kDeleting}) {
    if (suffix == FolderSuffix(folderState)) return folderState;
  }
  return std::nullopt;
}

}  // namespace cfx
