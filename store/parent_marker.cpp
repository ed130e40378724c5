/*
 * Writes and reads the empty marker file whose hexadecimal name records a checkpoint's parent.
 * ReadParentNumber finds the record's folder on a drive and stores the parsed number in
 * parentNumber, or -1 when there is none.
 */
#include "store/parent_marker.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/file_creation.h"
#include "frame/text_format.h"
#include "platform/files.h"

namespace cfx {

std::int32_t WriteParentMarker(LibraryState& state, char letter, std::int32_t number,
                               std::int32_t parent) {
  const std::optional<DriveIndex> drive = DriveIndex::OfLetter(letter);
  const std::string path = drive ? ParentMarkerPath(state, *drive, number, parent) : std::string();
  // A letter without a drive index hands CreateEmptyFile an empty path. Any non-zero result from
  // it becomes CFX_E_CREATE.
  return CreateEmptyFile(state, path, "Unable to create file: ") == 0 ? 0 : CFX_E_CREATE;
}

std::int32_t ReadParentMarker(LibraryState& state, std::string_view folder) {
  std::vector<plat::FindData> found;
  if (state.machine.files().Find(std::string(folder) + "\\*.PAR", found) != plat::err::kSuccess) {
    return -1;
  }
  // A parent marker is a file: a folder of such a name is none.
  const auto marker = std::find_if(found.begin(), found.end(), [](const plat::FindData& entry) {
    return (entry.attributes & plat::attr::kDirectory) == 0;
  });
  if (marker == found.end()) return -1;
  // The hex digits at the start of the file name are read, so 000007.PAR gives 7.
  const std::optional<std::uint32_t> parent = ReadHex(marker->name);
  return parent ? static_cast<std::int32_t>(*parent) : -1;
}

void ReadParentNumber(LibraryState& state, CheckpointRecord& record, DriveIndex drive,
                      std::int32_t number) {
  // parentNumber is reset first so that each early return leaves -1, meaning no known parent.
  record.parentNumber = -1;
  if (!drive.HasLetter()) return;
  const std::string folder =
      CheckpointFolder(state, drive, number, ListedFolderState(record, drive));
  // An empty folder path means no folder for that checkpoint on the drive, and no search is made.
  if (folder.empty()) return;
  record.parentNumber = ReadParentMarker(state, folder);
}

}  // namespace cfx
