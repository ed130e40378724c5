/*
 * Fills and reads the per-drive spaceKB entries of checkpoint records. UpdateCheckpointSpace, used
 * while listing folders, first takes a space marker's hex name, then the engine's figure for the
 * current checkpoint, then 0 for a discarded drive. Otherwise it sizes the folder and writes a
 * marker so that the next listing reads the figure back. CheckpointSpaceOnDrive returns a stored
 * figure, or sizes an unsized one on demand without writing a marker.
 */
#include "store/checkpoint_space.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/krc32.h"
#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/file_creation.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "store/folder_size.h"

namespace cfx {
namespace {

/// The KB the first space marker of the folder names, if it has one whose name is a number.
std::optional<std::uint32_t> MarkedSpace(LibraryState& state, const std::string& folder) {
  std::vector<plat::FindData> found;
  // A failed search gives no figure. Names that do not read as hex are skipped, so the first hex
  // name wins.
  if (state.machine.files().FindEx(folder + "\\*.spc", plat::FindDetail::kKinds, found) !=
      plat::err::kSuccess) {
    return {};
  }
  for (const plat::FindData& entry : found) {
    if (const std::optional<std::uint32_t> size = ReadHex(entry.name)) return size;
  }
  return std::nullopt;
}

}  // namespace

void UpdateCheckpointSpace(LibraryState& state, CheckpointRecord& record, DriveIndex drive,
                           std::int32_t number, std::optional<std::uint32_t>& unit) {
  if (!drive.HasLetter()) return;
  std::int32_t& space = record.spaceKB[drive.value()];
  const std::string folder = CheckpointFolder(state, drive, number);
  if (folder.empty()) return;
  if (const std::optional<std::uint32_t> marked = MarkedSpace(state, folder)) {
    space = static_cast<std::int32_t>(*marked);
    return;
  }
  // Tested after the marker and before the discard case. The engine reports bytes, so 2097152
  // bytes gives 2048 KB.
  if (number == state.frame.currentCheckpoint.load()) {
    space = CPC_GetDiskSpaceUsed(drive.value()) / 1024;
    return;
  }
  if (DriveSet(record.discardedSet).Has(drive)) {
    space = 0;
    return;
  }
  // Asked for only on the first folder that needs sizing; later folders of the same drive reuse
  // the unit the caller holds.
  if (!unit) unit = AllocationUnitOf(state, drive.letter());
  const std::uint32_t size = SizeCheckpointFolder(state, drive.letter(), number, *unit);
  CreateEmptyFile(state, SpaceMarkerPath(state, drive, number, size), "Error creating space file ");
  space = static_cast<std::int32_t>(size);
}

std::uint32_t CheckpointSpaceOnDrive(LibraryState& state, CheckpointRecord& record,
                                     DriveIndex drive) {
  if (!drive.HasLetter()) return 0;
  const std::int32_t entry = record.spaceKB[drive.value()];
  if (entry == CFX_SPACE_NONE || DriveSet(record.discardedSet).Has(drive) ||
      (record.flags & CPTF_REMOVED) != 0) {
    return 0;
  }
  // Any stored figure other than -1 or -2 is returned as it is.
  if (entry != CFX_SPACE_UNSIZED) return static_cast<std::uint32_t>(entry);
  const std::uint32_t sizeKB = SizeCheckpointFolder(state, drive.letter(), record.number);
  // Kept in the record so that later calls return it without sizing again.
  record.spaceKB[drive.value()] = static_cast<std::int32_t>(sizeKB);
  return sizeKB;
}

}  // namespace cfx
