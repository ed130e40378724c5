// A started library on an installed machine with a floppy drive, FORMAT and SYS in the Windows
// folder and the restore program in the install folder: what making a boot disk needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bootdisk/boot_disk_dialog.h"
#include "platform/standin/ui_transcript.h"
#include "tests/cfx/catalogue_fixture.h"

namespace cfx {

/// The default machine with a 1.44 MB floppy drive A: (one sector a cluster) holding a disk;
/// `floppyKeys` come first in its section (the first of two keys counts), `more` sections
/// after it.
inline std::string BootDiskMachineIni(std::string_view floppyKeys = "",
                                      std::string_view more = "") {
  return std::string(tolvane::test::kDefaultMachineIni) + "[drive A]\n" + std::string(floppyKeys) +
         "type=removable\ncapacity_kb=1440\nsectors_per_cluster=1\n" + std::string(more);
}

/// The restore program as the install folder holds it.
inline constexpr std::string_view kRestoreProgram = "MZ restore program";

/// The ui.log form of a text: in quotes, with its escapes.
inline std::string Logged(std::string_view text) {
  return plat::standin::Quote(text);
}

class BootDiskSetup : public CatalogueSetup {
 public:
  explicit BootDiskSetup(std::string_view machineIni = BootDiskMachineIni())
      : CatalogueSetup(machineIni) {
    machine.WriteFile("C:\\WINDOWS\\COMMAND\\FORMAT.COM", "");
    machine.WriteFile("C:\\WINDOWS\\COMMAND\\SYS.COM", "");
    machine.WriteFile("C:\\Program Files\\Tolvane\\CRESTORE.EXE", kRestoreProgram);
    Start();
  }

  /// The boot disk dialog over no window, from the library's install folder.
  std::int32_t Create(std::optional<std::string_view> installPath = std::nullopt) {
    return CFX_CreateBootDisk(state, plat::HWnd::kNone, installPath);
  }

  /// The attributes of a file of the machine; kInvalid when it is missing.
  std::uint32_t Attributes(std::string_view path) {
    std::uint32_t attributes = plat::attr::kInvalid;
    files().GetAttributes(path, attributes);
    return attributes;
  }
};

}  // namespace cfx
