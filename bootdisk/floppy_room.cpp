/*
 * Estimates the room a boot disk takes on the floppy and compares it with the floppy's free space.
 * BootDiskBytesNeeded sums the boot files' sizes, each rounded up to 512-byte sectors, plus two
 * more sectors. CheckFloppyRoom reads the drive's free kilobytes and returns CFX_E_FLOPPY_FULL
 * when they fall short.
 */
#include "bootdisk/floppy_room.h"

#include <string>
#include <vector>

#include "bootdisk/floppy_drive.h"
#include "cfx.h"
#include "drives/drive_params.h"
#include "platform/files.h"

namespace cfx {
namespace {

constexpr std::uint64_t kSector = 512;

/// The size of a file rounded up to whole sectors; 0 when it is missing.
std::uint64_t SectorBytes(LibraryState& state, const std::string& path) {
  std::vector<plat::FindData> found;
  if (state.machine.files().Find(path, found) != plat::err::kSuccess || found.empty()) return 0;
  // A 1000-byte file gives (1000 + 511) / 512 = 1 after integer division, which is 512 bytes. A
  // 1300-byte file gives 3 sectors, which is 1536 bytes.
  return (found.front().size + kSector - 1) / kSector * kSector;
}

}  // namespace

std::uint64_t BootDiskBytesNeeded(LibraryState& state, std::string_view windowsFolder,
                                  std::string_view installPath) {
  const std::string windows(windowsFolder);
  const std::string install(installPath);
  return SectorBytes(state,
                     std::string{state.drives.bootDriveLetter.load(), ':', '\\'} + "io.sys") +
         SectorBytes(state, windows + "command.com") +
         SectorBytes(state, windows + "command\\drvspace.bin") +
         SectorBytes(state, install + "\\crestore.exe") + kSector +
         SectorBytes(state, install + "\\ccxtable.bin") + kSector;
}

std::int32_t CheckFloppyRoom(LibraryState& state, char floppyLetter, std::string_view windowsFolder,
                             std::string_view installPath) {
  CFX_DriveParams params{};
  CFX_GetDriveParams(state, FloppyDriveIndex(floppyLetter), params);
  // The byte total is truncated to whole kilobytes, so a need of 2047 bytes counts as 1 KB and
  // passes with 1 KB free.
  return params.freeKB < BootDiskBytesNeeded(state, windowsFolder, installPath) / 1024
             ? CFX_E_FLOPPY_FULL
             : 0;
}

}  // namespace cfx
