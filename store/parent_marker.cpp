#include "store/parent_marker.h"

#include <optional>
#include <string>
#include <vector>

#include "drives/drive_index.h"
#include "frame/file_creation.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "store/checkpoint_paths.h"

namespace cfx {

std::int32_t WriteParentMarker(LibraryState& state, char letter, std::int32_t number,
                               std::int32_t parent) {
  const std::string path = ParentMarkerPath(state, DriveIndex(letter), number, parent);
  return CreateEmptyFile(state, path, "Unable to create file: ") == 0 ? 0 : CFX_E_CREATE;
}

std::int32_t ReadParentMarker(LibraryState& state, std::string_view folder) {
  std::vector<plat::FindData> found;
  if (state.machine.files().Find(std::string(folder) + "\\*.PAR", found) != plat::err::kSuccess ||
      found.empty()) {
    return -1;
  }
  const std::optional<std::uint32_t> parent = ReadHex(found.front().name);
  return parent ? static_cast<std::int32_t>(*parent) : -1;
}

void ReadParentNumber(LibraryState& state, CheckpointRecord& record, int drive,
                      std::int32_t number) {
  record.parentNumber = -1;
  if (drive < 0 || drive >= kDriveCount) return;
  const FolderState folderState =
      HasDrive(record.discardedSet, drive) ? FolderState::kDiscarded : FolderState::kLive;
  const std::string folder = CheckpointFolder(state, drive, number, folderState);
  if (folder.empty()) return;
  record.parentNumber = ReadParentMarker(state, folder);
}

}  // namespace cfx
