/*
 * Brings the library up in this process. CFX_Initialize called with a window only records that
 * window. Called with none, it loads cursors, finds cpc.ini and the root folders, and reads the
 * engine's drives and checkpoint number, the limits, keep days and schedule. It then carries out a
 * pending CleanDrives request, opens the disk service, creates the mutexes and writes missing
 * first headers. Last, it marks the library started.
 */
#include "frame/lifecycle/startup.h"

#include <string>
#include <string_view>
#include <vector>

#include "diskservice/chkdsk.h"
#include "drives/boot_drive.h"
#include "drives/drive_limits.h"
#include "engine/krc32.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/checkpoint_paths.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/text_format.h"
#include "frame/xtable_file.h"
#include "monitor/schedule.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "resources/string_table.h"
#include "store/checkpoint_header.h"
#include "store/drive_cleaning.h"

namespace cfx {

namespace {

constexpr std::size_t kDescriptionSize = 101;  ///< at most 100 characters

// CleanDrives as strtoul reads it in base 16: leading blanks and "0x" allowed.
std::uint32_t ParseHex(std::string_view text) {
  // Empty or all-blank text gives 0, as does text that does not read as hex after the prefix. For
  // example, 0x1C with leading blanks gives 0x1C.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") i += 2;
  return ReadHex(text.substr(i)).value_or(0);
}

bool AnyFileMatches(LibraryState& state, const std::string& pattern) {
  std::vector<plat::FindData> entries;
  return state.machine.files().Find(pattern, entries) == 0 && !entries.empty();
}

/// The first checkpoint after installation: every monitored drive whose folder of checkpoint 1
/// lacks its header gets one described as "Initial Checkpoint".
void WriteMissingInitialHeaders(LibraryState& state) {
  if (state.frame.currentCheckpoint != 1) return;
  for (DriveIndex drive : DriveSet(state.frame.monitoredDrives.load()).Letters()) {
    const std::string header = CheckpointHeaderPath(state, drive, 1);
    // A drive with no header path, or one that already holds its header, is skipped, so a repeated
    // start-up leaves existing headers alone.
    if (header.empty() || plat::PathExists(state.machine.files(), header)) continue;
    WriteCheckpointHeader(state, header,
                          LoadString(StringId::kInitialCheckpoint, kDescriptionSize));
  }
}

}  // namespace

std::optional<std::uint32_t> ReadPendingCleanDrives(LibraryState& state) {
  const std::string text = ReadIniString(state, "CleanDrives", "", 64);
  // There is no request when the key is missing or blank. A request that parses to 0 still counts,
  // so the caller rewrites the key without cleaning anything.
  if (text.empty()) return std::nullopt;
  return DriveSet(ParseHex(text)).Letters().bits();
}

std::int32_t CFX_Initialize(LibraryState& state, plat::HWnd window) {
  FrameState& frame = state.frame;
  // A call with a window only records it and returns 0, without touching the lifecycle. The full
  // start-up runs only for a call with no window.
  if (window != plat::HWnd::kNone) {
    frame.ownerWindow = window;
    return 0;
  }

  plat::Ui& ui = state.machine.ui();
  frame.arrowCursor = ui.LoadCursor(plat::idc::kArrow);
  frame.waitCursor = ui.LoadCursor(plat::idc::kWait);
  frame.ownerWindow = plat::HWnd::kNone;

  LocateIniFile(state);
  std::string rootDir;
  ReadProductKeyValue(state, "KrCpc", "RootDir", "", kPathSize, rootDir);
  frame.rootDir.Set(rootDir);
  // A RootDir of C:\VNTL gives C:\VNTL\CPS. An empty RootDir gives \CPS, and installDrive below
  // then gets an empty letter.
  frame.checkpointRoot.Set(rootDir + "\\CPS");
  if (ReadIniString(state, "installDrive", "", kPathSize).empty()) {
    CFX_WriteIniString(state, kIniSection, "installDrive", rootDir.substr(0, 1));
  }

  frame.monitoredDrives = CPC_GetCheckPointDrives();
  frame.currentCheckpoint = CPC_GetCheckPointN();
  ReadDriveLimits(state);
  frame.keepDays = ReadIniInt(state, "keepDays", 1);
  CFX_SetDefaultDriveLimits(state, frame.monitoredDrives);
  LoadSchedule(state);

  if (const std::optional<std::uint32_t> cleanDrives = ReadPendingCleanDrives(state)) {
    if (*cleanDrives != 0) CFX_CleanDrives(state, *cleanDrives);
    CFX_WriteIniString(state, kIniSection, "CleanDrives", std::nullopt);
  }

  WriteXTableFile(state);
  KR_OpenVxd();
  // installPath is read as it stands here. If it is empty, the pattern becomes \*.FLG.
  frame.flagFilesPresent = AnyFileMatches(state, frame.installPath.Get() + "\\*.FLG");
  DetectBootDrive(state);
  CreateCheckpointMutexes(state);
  WriteMissingInitialHeaders(state);
  Lifecycle loaded = Lifecycle::kLoaded;
  // The exchange moves only kLoaded to kStarted. A terminated library is never brought back, and a
  // second start-up leaves kStarted as it is.
  frame.lifecycle.compare_exchange_strong(loaded, Lifecycle::kStarted);
  // Returns -1 when the engine reports no checkpoint above 0, but the lifecycle change above
  // happens either way.
  return frame.currentCheckpoint > 0 ? 0 : -1;
}

}  // namespace cfx
