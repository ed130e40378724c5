// The demo machine that `tolvane` opens when no machine is named: Windows 98 with a fixed C:
// (SYSTEM) and D: (DATA), a floppy drive A: without a disk, and a few ordinary files.
#pragma once

#include <string>

#include "platform/files.h"

namespace tolvane {

/// $XDG_DATA_HOME/tolvane/demo, else ~/.local/share/tolvane/demo; empty when neither
/// variable is set.
std::string DemoMachineFolder();

/// Writes machine.ini and the drive folders of the demo machine into `folder`; false, with
/// `error` set, when it cannot.
bool WriteDemoMachine(const std::string& folder, std::string& error);

/// Puts the demo machine's files on its drives, through the machine's Files service.
plat::Error FillDemoMachine(plat::Files& files);

}  // namespace tolvane
