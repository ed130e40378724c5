/*
 * Before a reboot is requested, drive A: must be empty. While the drive answers queries, the user
 * is asked to take the disk out, and asked again until the drive reports that it is not ready.
 */
#include "store/floppy_removal.h"

#include <string>

#include "platform/system.h"
#include "platform/ui.h"
#include "platform/volumes.h"
#include "resources/string_table.h"
#include "store/folder_size.h"

namespace cfx {
namespace {

constexpr std::size_t kTextSize = 300;

}  // namespace

void WaitForFloppyRemoval(LibraryState& state) {
  plat::DiskFreeSpace space;
  if (state.machine.volumes().GetDiskFreeSpace("A:\\", space) != plat::err::kSuccess) return;
  const std::string text = LoadString(StringId::kRemoveDisk, kTextSize);
  const std::string caption(kProductName);
  plat::Ui& ui = state.machine.ui();
  // GetClusterSize returns a system error code in place of a unit. Only kNotReady ends the loop. A
  // unit or any other error means the box is shown again.
  while (GetClusterSize(state, 'A') != plat::err::kNotReady) {
    // A box that cannot be shown cannot be answered: asking again would spin for ever.
    if (ui.MessageBox(state.frame.ownerWindow.load(), text, caption, plat::mb::kOk) == 0) return;
  }
}

void RestartWindows(LibraryState& state) {
  WaitForFloppyRemoval(state);
  state.machine.system().ExitWindows(plat::exit_windows::kReboot);
}

}  // namespace cfx
