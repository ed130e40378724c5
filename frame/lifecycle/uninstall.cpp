/*
 * Uninstalls in two exported steps. CFX_UninstallCps takes every drive away from the engine and
 * removes all checkpoints through CFX_CleanDrives, with commands to the tray and Viewer windows
 * before and after. CFX_UninstallPrograms then deletes the folder tree under rootDir. Both do
 * their removals with the uninstall log suppression on.
 */
#include "frame/lifecycle/uninstall.h"

#include <string>

#include "engine/krc32.h"
#include "frame/config_store.h"
#include "frame/error_log.h"
#include "frame/folder_removal.h"
#include "platform/ui.h"
#include "store/drive_cleaning.h"

namespace cfx {
namespace {

// Value of monitoredDrives that means the engine cannot be used; it is checked before any window
// is told or the engine is changed.
constexpr std::uint32_t kEngineNotUsable = 0xFFFFFFFF;

}  // namespace

std::int32_t CFX_UninstallCps(LibraryState& state) {
  FrameState& frame = state.frame;
  if (frame.checkpointRoot.Get().empty()) {
    std::string rootDir;
    ReadProductKeyValue(state, "KrCpc", "RootDir", "C:\\VNTL", kPathSize, rootDir);
    frame.rootDir.Set(rootDir);
    frame.checkpointRoot.Set(rootDir + "\\CPS");
    frame.monitoredDrives = CPC_GetCheckPointDrives();
  }
  if (frame.monitoredDrives == kEngineNotUsable) return -1;

  plat::Ui& ui = state.machine.ui();
  SendCommandToWindow(ui, kTrayWindowTitle, kTrayCommandBefore);
  CPC_Identify();
  CPC_SetCheckPointDrives(0);
  CPC_CheckPoint();

  // The engine monitors nothing now: no drive keeps its current checkpoint in the cleaning.
  const std::uint32_t drives = frame.monitoredDrives.exchange(0);
  {
    // Logging is off only for the cleaning: the scope ends before the Viewer and the tray are
    // told.
    LogSuppressionScope noLogging(frame.logSuppressed.uninstall);
    CFX_CleanDrives(state, drives);
  }
  SendCommandToWindow(ui, kViewerWindowTitle, kViewerCommandAfter);
  SendCommandToWindow(ui, kTrayWindowTitle, kTrayCommandAfter);
  return 0;
}

std::int32_t CFX_UninstallPrograms(LibraryState& state) {
  LogSuppressionScope noLogging(state.frame.logSuppressed.uninstall);
  RemoveFolderTree(state, state.frame.rootDir.Get(), true, 0);
  return 0;
}

}  // namespace cfx
