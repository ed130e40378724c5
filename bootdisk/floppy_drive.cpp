#include "bootdisk/floppy_drive.h"

#include <optional>
#include <string>

#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "store/folder_size.h"

namespace cfx {

char ReadFloppyLetter(LibraryState& state) {
  // A value such as "2" or "?" names no drive: the boot disk is made in A: then.
  const std::string value = ReadIniString(state, "bootFloppyDrive", "A", 2);
  const std::optional<DriveIndex> drive =
      value.empty() ? std::nullopt : DriveIndex::OfLetter(value[0]);
  return drive ? drive->letter() : 'A';
}

int FloppyDriveIndex(char letter) {
  return DriveIndex::OfLetter(letter).value_or(DriveIndex(-1)).value();
}

plat::Error ProbeFloppy(LibraryState& state, char letter) {
  std::uint32_t unit = 0;
  return QueryClusterSize(state, letter, unit);
}

}  // namespace cfx
