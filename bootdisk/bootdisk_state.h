// The boot disk's part of the state: what the boot disk dialog and the reminder keep while
// they run. Both are modal dialogs on one thread, one at a time.
#pragma once

#include <cstdint>
#include <string>

namespace cfx {

/// Where the boot disk dialog stands.
enum class BootDiskPhase : std::int32_t { kNone, kReadyToCreate, kDone };

struct BootDiskState {
  // Boot disk dialog.
  char floppyLetter = 'A';           ///< cpc.ini bootFloppyDrive, upper case
  std::string dialogInstallPath;     ///< the install path the dialog works with
  std::uint32_t savedTextStyle = 0;  ///< the text control's style before the work
  BootDiskPhase phase = BootDiskPhase::kNone;
  std::uint32_t savedCommandComAttributes = 0;  ///< of C:\COMMAND.COM while sys runs
  bool commandComCopied = false;                ///< C:\COMMAND.COM was copied there for sys
  bool commandComAttributesChanged = false;     ///< its attributes were set to normal for sys

  // Reminder: the three cpc.ini flags, read at each CFX_DoEmergencyDiskWarning.
  bool noEmergencyDiskWarning = false;
  bool overInstall = false;
  bool emergencyDiskCreated = false;
};

}  // namespace cfx
