// Where a checkpoint lives on a drive. Every operation forms the paths of the drive it works
// on from checkpointRoot; checkpointRoot itself is never overwritten with a drive's letter, so
// two threads working on two drives cannot address each other's drive.
//
// With checkpointRoot C:\VNTL\CPS, checkpoint 26 on drive D:
//   CheckpointRootOf       D:\VNTL\CPS                     "%c%s"
//   CheckpointFolder       D:\VNTL\CPS\00001A[.XXX|.DIS|.DEL]  "%s\%06X"
//   CheckpointHeaderPath   D:\VNTL\CPS\00001A\CPC.HDR
//   ParentMarkerPath       D:\VNTL\CPS\00001A\000019.PAR   "%c%s\%06X\%06X.PAR"
//   SpaceMarkerPath        D:\VNTL\CPS\00001A\00000800.spc "%s\%06X\%08X.spc"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/drive_index.h"
#include "frame/library_state.h"
#include "platform/files.h"

namespace cfx {

/// The state of a checkpoint folder, carried by its name's suffix.
enum class FolderState { kLive, kDiscarded, kDiscarding, kDeleting };

/// The suffix of a folder in that state: "", ".XXX", ".DIS" or ".DEL".
const char* FolderSuffix(FolderState folderState);

/// The state the record's folder on `drive` has as far as the record knows: discarded when the
/// drive is in its discardedSet, else live.
FolderState ListedFolderState(const CheckpointRecord& record, DriveIndex drive);

/// The checkpoint root of drive 0 to 25: checkpointRoot with the drive's letter in place of its
/// first character. Empty when checkpointRoot is (the library is not initialised) or the drive
/// has no letter.
std::string CheckpointRootOf(const LibraryState& state, DriveIndex drive);

/// The folder of checkpoint `number` on the drive, in the given state. Empty when the root is.
std::string CheckpointFolder(const LibraryState& state, DriveIndex drive, std::int32_t number,
                             FolderState folderState = FolderState::kLive);

/// CPC.HDR in that folder. Empty when the root is.
std::string CheckpointHeaderPath(const LibraryState& state, DriveIndex drive, std::int32_t number,
                                 FolderState folderState = FolderState::kLive);

/// The parent marker naming `parent` in the live folder of `number`. Empty when the root is.
std::string ParentMarkerPath(const LibraryState& state, DriveIndex drive, std::int32_t number,
                             std::int32_t parent);

/// The space marker for `sizeKB` in the live folder of `number`. Empty when the root is.
std::string SpaceMarkerPath(const LibraryState& state, DriveIndex drive, std::int32_t number,
                            std::uint32_t sizeKB);

/// What an entry of a checkpoint root is: a folder named by six hex digits is live, and with
/// .XXX, .DIS or .DEL after them (in any case) discarded, being discarded or being deleted;
/// anything else (a file, another name) is no checkpoint folder.
std::optional<FolderState> ClassifyCheckpointFolder(const plat::FindData& entry);

}  // namespace cfx
