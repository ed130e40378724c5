// A started library for the space monitor's tests: C: and D: monitored, checkpoint 7 current,
// D: a small drive of 32 MB in clusters of 1 KB whose free space is set exactly through a filler
// file, the tray window on the machine, an owner window of the test's thread that collects the
// checkpoints-changed messages, and helpers to build checkpoints and read the status window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cfx.h"
#include "drives/drive_limits.h"
#include "drives/drive_params.h"
#include "frame/checkpoint_list.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/text_format.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "tests/cfx/catalogue_fixture.h"
#include "tests/cfx/checkpoint_tree.h"
#include "tests/cfx/dos_date_time.h"

namespace cfx {

inline constexpr int kDriveC = 2;
inline constexpr int kDriveD = 3;

/// The machine: C: as on the default machine, D: of 32 MB in clusters of 1 KB (`extraD` adds
/// lines to its section, `extraSystem` to the system section), and the tray window.
inline std::string SpaceMachineIni(std::string_view extraD = {},
                                   std::string_view extraSystem = {}) {
  const std::string_view base = tolvane::test::kDefaultMachineIni;
  const std::size_t drives = base.find("[drive C]");
  return std::string(base.substr(0, drives)) + std::string(extraSystem) +
         std::string(base.substr(drives, base.find("[drive D]") - drives)) +
         "[drive D]\ntype=fixed\nlabel=DATA\ncapacity_kb=32768\nbytes_per_sector=512\n"
         "sectors_per_cluster=2\n" +
         std::string(extraD) + "[windows]\nwindow1=Vendrel Tolvane\n";
}

/// The entries of list box `id` of a dialog, in order.
inline std::vector<std::string> ListEntries(plat::Ui& ui, plat::HWnd dialog, int id) {
  std::vector<std::string> entries;
  const auto count = ui.SendDlgItemMessage(dialog, id, plat::lb::kGetCount, 0, 0);
  for (std::intptr_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::uintptr_t>(i);
    std::string entry(static_cast<std::size_t>(
                          ui.SendDlgItemMessage(dialog, id, plat::lb::kGetTextLen, index, 0)),
                      '\0');
    ui.SendDlgItemMessage(dialog, id, plat::lb::kGetText, index,
                          reinterpret_cast<std::intptr_t>(entry.data()));
    entries.push_back(entry);
  }
  return entries;
}

/// The owner window's procedure: the window only receives.
inline std::intptr_t OwnerProc(plat::HWnd window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  return plat::CurrentMachine().ui().DefWindowProc(window, message, wParam, lParam);
}

class SpaceMonitorSetup : public CatalogueSetup {
 public:
  explicit SpaceMonitorSetup(std::string_view extraD = {},
                             std::string_view engineIni = tolvane::test::kEngineState,
                             std::string_view extraSystem = {})
      : CatalogueSetup(SpaceMachineIni(extraD, extraSystem), engineIni) {}

  plat::Ui& ui() { return machine->ui(); }

  /// Checkpoint `number` with its parent marker, made at `dateTime`, on C: (small) and on D:
  /// with `dataKB` of data there: it takes dataKB + 2 KB of D:, and a discard there frees
  /// dataKB + 1 KB. With `markedKB`, its space on D: is read from a space marker instead.
  void Checkpoint(int number, int parent, std::uint32_t dataKB, std::uint32_t dateTime = kLongAgo,
                  std::optional<std::uint32_t> markedKB = std::nullopt) {
    const std::string header =
        Format("%04x %04x\tCheckpoint %d", dateTime >> 16, dateTime & 0xFFFF, number);
    for (const char drive : {'C', 'D'}) {
      const std::string folder =
          Format("%c:\\VNTL\\CPS\\%06X", drive, static_cast<unsigned>(number));
      WriteCheckpoint(folder, header, parent, drive == 'D' ? dataKB * 1024 : 10);
      if (drive == 'D' && markedKB) machine.WriteFile(folder + Format("\\%08X.spc", *markedKB), "");
    }
  }

  /// Start-up with an owner window of this thread, the catalogue read, no limit on D: (minFree
  /// 0, maxUse unset), and no timer thread unless `withTimer`.
  void StartLibrary(bool withTimer = false) {
    state.monitor.timerStop = !withTimer;
    Start();
    ui().RegisterClass(plat::WndClass{"SpaceOwner", &OwnerProc, plat::HCursor::kNone, 0});
    owner = ui().CreateWindowEx(0, "SpaceOwner", "Owner", plat::ws::kOverlapped, 0, 0, 100, 100,
                                plat::HWnd::kNone, 0, 0);
    ASSERT_EQ(CFX_Initialize(state, owner), 0);
    CFX_GetCheckpoints(state);
    SetLimits(kDriveD, 0, kLimitUnset);
    state.frame.pendingKeepDays = kNoCall;
  }

  void SetLimits(int drive, std::uint32_t minFreeKB, std::uint32_t maxUseKB) {
    const CFX_DriveLimits limits{minFreeKB, maxUseKB};
    ASSERT_EQ(CFX_SetDriveLimits(state, drive, limits), 0);
  }

  std::uint32_t FreeKB(int drive) {
    CFX_DriveParams params{};
    CFX_GetDriveParams(state, drive, params);
    return params.freeKB;
  }

  /// Sizes the filler file X:\FILLER.DAT so that `kb` remain free on the drive.
  void LeaveFree(int drive, std::uint32_t kb) {
    const std::string filler = Format("%c:\\FILLER.DAT", DriveIndex(drive).letter());
    const std::uint64_t fillerKB = machine.Read(filler).size() / 1024 + FreeKB(drive) - kb;
    machine.WriteFile(filler, std::string(fillerKB * 1024, 'f'));
    ASSERT_EQ(FreeKB(drive), kb);
  }

  /// How many checkpoints-changed messages the owner window got since the last call.
  int ChangesPosted() {
    int count = 0;
    plat::Msg message;
    while (ui().PeekMessage(message, owner, CFX_WM_CHECKPOINTS_CHANGED, CFX_WM_CHECKPOINTS_CHANGED,
                            plat::pm::kRemove)) {
      ++count;
    }
    return count;
  }

  /// Whether the monitor called CFX_ChangeLimits since the last call: the call copies keepDays
  /// into pendingKeepDays before it shows the limits dialog.
  bool ChangeLimitsCalled() {
    const bool called = state.frame.pendingKeepDays != kNoCall;
    state.frame.pendingKeepDays = kNoCall;
    return called;
  }

  /// The lines of the open status window; none when it is closed.
  std::vector<std::string> StatusLines() {
    const plat::HWnd window = state.monitor.statusWindow.load();
    if (window == plat::HWnd::kNone) return {};
    return ListEntries(ui(), window, status_dialog::kLines);
  }

  /// The status lines without their stamps (the machine's clock shows 11/10/99 2:05 PM).
  std::vector<std::string> StatusMessages() {
    std::vector<std::string> messages;
    for (const std::string& line : StatusLines()) {
      const std::size_t blanks = line.find("   ");
      messages.push_back(blanks == std::string::npos ? line : line.substr(blanks + 3));
    }
    return messages;
  }

  /// The folder names of the checkpoint root of D:.
  NameList FoldersOnD() { return Names("D:\\VNTL\\CPS"); }

  plat::HWnd owner = plat::HWnd::kNone;

 private:
  static constexpr std::int32_t kNoCall = -77;
};

}  // namespace cfx
