// The engine's own files in a checkpoint folder, written when it closes a checkpoint: the
// change log CPC.LOG and the directory files DIRS\*.DIR, in the record structure the restore
// validation walks.
//
// CPC.LOG: records of a type byte and a fixed part, little-endian:
//   1: type, 4 bytes                         (5 bytes)
//   2: type, 32-bit flags, 8 bytes, a name   (13 bytes + name)
//   3: type, 32-bit flags, 4 bytes, a name   (9 bytes + name)
// A name is NUL-terminated; with bit 30 of the flags a second name follows.
// *.DIR: one leading byte, then records of 32-bit flags, 13 bytes and one name (two with bit
// 30), the last ending exactly at the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {
class Files;
}

namespace krc32 {

/// The CPC.LOG text the engine writes for a closed checkpoint.
std::string ChangeLogBytes();
/// The DIRS\00000001.DIR text the engine writes for a closed checkpoint.
std::string DirFileBytes();
/// Writes both into `folder` (which must exist, with its DIRS subfolder); false on failure.
bool WriteCheckpointData(plat::Files& files, std::string_view folder);

/// Puts `bytes` of data into `folder` (which must exist, with its FILES subfolder) as
/// FILES\CPC.SEG, the data the engine keeps for the checkpoint; false on failure.
bool WriteSavedData(plat::Files& files, std::string_view folder, std::int64_t bytes);

}  // namespace krc32
