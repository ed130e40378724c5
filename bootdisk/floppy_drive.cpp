#include "bootdisk/floppy_drive.h"

#include <string>

#include "drives/drive_index.h"
#include "frame/config_store.h"
#include "store/folder_size.h"

namespace cfx {

char ReadFloppyLetter(LibraryState& state) {
  // A value such as "2" or "?" names no drive: the boot disk is made in A: then.
  const std::string value = ReadIniString(state, "bootFloppyDrive", "A", 2);
  const int drive = value.empty() ? -1 : DriveIndex(value[0]);
  return drive < 0 ? 'A' : DriveLetter(drive);
}

plat::Error ProbeFloppy(LibraryState& state, char letter) {
  std::uint32_t unit = 0;
  return QueryClusterSize(state, letter, unit);
}

}  // namespace cfx
