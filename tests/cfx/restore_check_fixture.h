// A library state on a fresh machine for the tests of the pre-restore check, set up as for the
// removal tests (the product in C:\VNTL, checkpoint roots ?:\VNTL\CPS, the cursors loaded), on
// drives C:, D: and E: with ScanDisk in C:\WINDOWS, and helpers to build checkpoint folders, look
// at the check dialog's bar and the drive locks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diskservice/chkdsk.h"
#include "frame/text_format.h"
#include "platform/machine.h"
#include "platform/standin/scripted_user.h"
#include "platform/threads.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {

inline constexpr std::uint32_t kDriveC = 1u << 2;
inline constexpr std::uint32_t kDriveD = 1u << 3;
inline constexpr std::uint32_t kDriveE = 1u << 4;

/// The machine's drives: C:, D: and E:, fixed, with the disk errors given as "0"/"1" each.
inline std::string CheckMachineIni(const char* errorC = "0", const char* errorD = "0",
                                   const char* errorE = "0") {
  return std::string(
             "[system]\nplatform=98\nwindows=C:\\WINDOWS\nclock=1999-11-10 14:05:00\nspeed=0\n") +
         "[drive C]\ncapacity_kb=2000000\ndisk_error=" + errorC +
         "\n[drive D]\ncapacity_kb=1000000\ndisk_error=" + errorD +
         "\n[drive E]\ncapacity_kb=1000000\ndisk_error=" + errorE + "\n";
}

/// A bar position sent to the check dialog, with its text line at that moment.
struct BarStep {
  int position;
  std::string text;
  bool operator==(const BarStep&) const = default;
};

/// What the bar of the dialog that OpenCheckDialog made was sent, in order.
inline std::vector<BarStep> gBarSteps;
inline plat::WndProc gBarProc = nullptr;

inline std::intptr_t RecordingBarProc(plat::HWnd bar, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::pbm::kSetPos) {
    std::array<char, 300> text{};
    ui.GetDlgItemText(ui.GetParent(bar), check_dialog::kText, text);
    gBarSteps.push_back({static_cast<int>(wParam), text.data()});
  }
  return ui.CallWindowProc(gBarProc, bar, message, wParam, lParam);
}

inline std::intptr_t PlainDialogProc(plat::HWnd, std::uint32_t, std::uintptr_t, std::intptr_t) {
  return 0;
}

class RestoreCheckSetup : public RemovalSetup {
 public:
  /// Drives `monitored` under checkpoint control, checkpoint `current` being recorded.
  explicit RestoreCheckSetup(std::uint32_t monitored = kDriveC | kDriveD, std::int32_t current = 7,
                             const std::string& machineIni = CheckMachineIni())
      : RemovalSetup(machineIni) {
    state.frame.monitoredDrives = monitored;
    state.frame.currentCheckpoint = current;
    machine.WriteFile("C:\\WINDOWS\\SCANDSKW.EXE", "");
  }
  ~RestoreCheckSetup() { KR_CloseVxd(); }

  /// The folder of checkpoint `number` on the drive with `letter`.
  static std::string Folder(char letter, std::int32_t number) {
    return Format("%c:\\VNTL\\CPS\\%06X", letter, static_cast<unsigned>(number));
  }

  /// A live checkpoint folder on each drive of `letters`, with a parent marker naming `parent`
  /// (none when negative).
  void Checkpoint(std::string_view letters, std::int32_t number, std::int32_t parent) {
    for (char letter : letters) {
      const std::string folder = Folder(letter, number);
      machine.MakeFolder(folder);
      if (parent >= 0) {
        machine.WriteFile(folder + Format("\\%06X.PAR", static_cast<unsigned>(parent)), "");
      }
    }
  }

  /// Dialog 101, modeless, as the open progress dialog, with its bar recorded in gBarSteps from
  /// now on: the dialog the check's work runs in, without the work started by itself.
  plat::HWnd OpenCheckDialog() {
    plat::Ui& ui = machine->ui();
    const plat::HWnd dialog =
        ui.CreateDialogIndirectParam(CheckDialog(), plat::HWnd::kNone, &PlainDialogProc, 0);
    ui.ShowWindow(dialog, plat::sw::kShow);
    state.store.progressDialog = dialog;
    gBarSteps.clear();
    const plat::HWnd bar = ui.GetDlgItem(dialog, check_dialog::kBar);
    gBarProc = reinterpret_cast<plat::WndProc>(ui.SetWindowLongPtr(
        bar, plat::gwlp::kWndProc, reinterpret_cast<std::intptr_t>(&RecordingBarProc)));
    return dialog;
  }

  /// Adds lines to the scripted user's script.
  void Script(std::string_view lines) {
    std::string error;
    ASSERT_TRUE(desktop().scriptedUser().Add(lines, error)) << error;
  }

  /// True while this process's disk service holds the drive's lock.
  bool Locked(char letter) {
    std::unique_ptr<plat::MachineLock> probe;
    return machine->threads().TryMachineLock(std::string("drive-") + letter, probe) != 0;
  }

  /// The drive's disk_error as machine.ini holds it now.
  bool DiskError(char letter) {
    std::lock_guard guard(machine->config_mutex());
    return machine->config().drive(letter)->diskError;
  }
};

}  // namespace cfx
