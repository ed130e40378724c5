// Whether the floppy has room left for the restore program and its files after `sys`.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// The bytes the boot disk needs: IO.SYS in the root of the boot drive, COMMAND.COM and
/// COMMAND\DRVSPACE.BIN of the Windows folder (ending in a backslash), CRESTORE.EXE and
/// CCXTABLE.BIN of the install folder, each rounded up to 512 bytes (a missing file counts 0),
/// and 512 more for each of the last two.
std::uint64_t BootDiskBytesNeeded(LibraryState& state, std::string_view windowsFolder,
                                  std::string_view installPath);

/// -1014 when the free KB of the floppy drive are below the bytes needed divided by 1024;
/// otherwise, and when the drive cannot be asked, 0.
std::int32_t CheckFloppyRoom(LibraryState& state, char floppyLetter, std::string_view windowsFolder,
                             std::string_view installPath);

}  // namespace cfx
