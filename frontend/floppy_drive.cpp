/*
 * Reads the boot floppy letter from cpc.ini, falling back to an upper-case A for any value that is
 * not a letter, and tests a drive for a disk by asking for its free space.
 */
#include "frontend/floppy_drive.h"

#include <string>

#include "frontend/product_files.h"
#include "platform/volumes.h"

namespace tolvane {

char BootFloppyLetter(plat::Machine& machine) {
  const std::string value = CpcIniValue(machine, "bootFloppyDrive", "A");
  const char letter = value.empty() ? 'A' : value[0];
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter : 'A';
}

bool HasDisk(plat::Machine& machine, char letter) {
  plat::DiskFreeSpace space;
  // Only kNotReady means there is no disk. Any other result, including other errors, counts as a
  // disk.
  return machine.volumes().GetDiskFreeSpace(std::string(1, letter) + ":\\", space) !=
         plat::err::kNotReady;
}

}  // namespace tolvane
