#include "monitor/limits_dialog.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "cfx.h"
#include "drives/drive_limits.h"
#include "drives/drive_params.h"
#include "frame/drive_index.h"
#include "frame/preferences.h"
#include "frame/text_format.h"
#include "frame/window_helpers.h"
#include "monitor/checkpoints_changed.h"
#include "monitor/drive_checkpoint_space.h"
#include "monitor/list_reading.h"
#include "platform/machine.h"
#include "platform/threads.h"
#include "platform/ui.h"
#include "platform/volumes.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

constexpr std::size_t kTextSize = 100;
constexpr std::int32_t kKeepDaysLowest = 1;
constexpr std::int32_t kKeepDaysHighest = 14;
constexpr std::int32_t kMinFreeSpinLowestMB = 10;
/// How long the dialog waits between two tries to read the checkpoint list.
constexpr std::uint32_t kListRetryMs = 100;

/// A figure in KB as the dialog shows it: MB rounded to the nearest.
std::uint32_t ShownMB(std::uint32_t kb) {
  return static_cast<std::uint32_t>((std::uint64_t{kb} + 512) / 1024);
}

/// One run of the dialog: its working state, handed to its procedure as the creation
/// parameter and kept by the two watched edits.
struct LimitsRun {
  LibraryState& state;
  DriveSet drives;                                     ///< the drives offered
  DriveIndex selected{0};                              ///< the drive shown, when there is one
  std::array<CFX_DriveLimits, kDriveCount> opening{};  ///< by drive index, as at the opening
  std::array<CFX_DriveLimits, kDriveCount> edited{};
  std::int32_t openingKeepDays = 0;
  std::int32_t editedKeepDays = 0;
  std::uint32_t freeKB = 0;        ///< of the selected drive
  std::uint32_t capacityKB = 0;    ///< of the selected drive
  std::uint32_t checkpointKB = 0;  ///< the space the selected drive's checkpoints use

  bool opened = false;               ///< the opening is over: texts from now on are edits
  bool settingSpins = false;         ///< the dialog sets the spins, which write their edits' texts
  bool watching = false;             ///< the watcher is setting a whole text
  bool undoing = false;              ///< a refused change is being undone
  plat::WndProc editProc = nullptr;  ///< the edits' procedure before the watcher
};

LimitsRun* RunOfDialog(plat::Ui& ui, plat::HWnd dialog) {
  return reinterpret_cast<LimitsRun*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
}

/// The limit that edit `id` shows.
std::uint32_t& LimitOfEdit(CFX_DriveLimits& limits, int id) {
  return id == limits_dialog::kSpaceLimit ? limits.maxUse : limits.minFree;
}

/// The edit's text read as a number: blanks around it allowed, empty reads as 0; none for
/// anything else or a number beyond 32 bits.
std::optional<std::uint32_t> EditNumber(plat::Ui& ui, plat::HWnd dialog, int id) {
  const plat::HWnd edit = ui.GetDlgItem(dialog, id);
  std::string text(static_cast<std::size_t>(ui.GetWindowTextLength(edit)) + 1, '\0');
  text.resize(static_cast<std::size_t>(ui.GetWindowText(edit, text)));
  std::string_view digits = text;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFF) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

/// Takes back the change just made to edit `id`, with a beep. The change the undo itself
/// makes is taken as it is, so that a text refused twice cannot undo back and forth.
void Refuse(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run, int id) {
  if (run.undoing) return;
  run.undoing = true;
  ui.SendDlgItemMessage(dialog, id, plat::em::kUndo, 0, 0);
  run.undoing = false;
  ui.MessageBeep(plat::mb::kOk);
}

/// Limit edit `id` changed: a number up to the capacity in whole MB becomes the selected
/// drive's edited limit; anything else is refused when `refuse`, else left alone.
void TakeLimit(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run, int id, bool refuse) {
  const std::optional<std::uint32_t> mb = EditNumber(ui, dialog, id);
  if (mb && *mb <= run.capacityKB / 1024) {
    LimitOfEdit(run.edited[static_cast<std::size_t>(run.selected.value())], id) = *mb * 1024;
  } else if (refuse) {
    Refuse(ui, dialog, run, id);
  }
}

void TakeKeepDays(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run) {
  const std::optional<std::uint32_t> days = EditNumber(ui, dialog, limits_dialog::kKeepDays);
  if (days && *days >= kKeepDaysLowest && *days <= kKeepDaysHighest) {
    run.editedKeepDays = static_cast<std::int32_t>(*days);
  } else {
    Refuse(ui, dialog, run, limits_dialog::kKeepDays);
  }
}

/// The procedure of the two limit edits while the dialog is open: a whole text set by the
/// program (a spin click, another drive shown) becomes the edited limit without any undo.
std::intptr_t EditWatcherProc(plat::HWnd edit, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  auto* run = reinterpret_cast<LimitsRun*>(ui.GetWindowLongPtr(edit, plat::gwlp::kUserData));
  if (run == nullptr) return ui.DefWindowProc(edit, message, wParam, lParam);
  if (message != plat::wm::kSetText) {
    return ui.CallWindowProc(run->editProc, edit, message, wParam, lParam);
  }
  run->watching = true;
  const std::intptr_t result = ui.CallWindowProc(run->editProc, edit, message, wParam, lParam);
  run->watching = false;
  if (run->opened && !run->settingSpins) {
    TakeLimit(ui, ui.GetParent(edit), *run, ui.GetDlgCtrlID(edit), false);
  }
  return result;
}

/// The KB the drive's checkpoints use. The list is read while no other thread changes it; while
/// one does, this thread's messages are handled between tries, since that thread may be
/// waiting for one of this thread's windows.
std::uint32_t CheckpointSpaceOf(LibraryState& state, DriveIndex drive) {
  for (;;) {
    {
      const ListReading reading(state);
      if (reading.held()) return DriveCheckpointSpace(state, drive);
    }
    PumpMessages(state.machine.ui());
    state.machine.threads().Sleep(kListRetryMs);
  }
}

/// Reads the selected drive's free space, capacity and checkpoint space, and caps its edited
/// checkpoint space limit at the capacity.
void ReadSelectedDrive(LimitsRun& run) {
  CFX_DriveParams params{};
  CFX_GetDriveParams(run.state, run.selected.value(), params);
  run.freeKB = params.freeKB;
  run.capacityKB = params.totalKB;
  std::uint32_t& maxUse = run.edited[static_cast<std::size_t>(run.selected.value())].maxUse;
  if (maxUse > run.capacityKB) maxUse = run.capacityKB;
  run.checkpointKB = CheckpointSpaceOf(run.state, run.selected);
}

/// "Label (X:)", the volume label with every character after the first in lower case; an
/// empty label when it cannot be read.
std::string DriveEntry(LibraryState& state, DriveIndex drive) {
  plat::VolumeInformation info;
  std::string label;
  if (state.machine.volumes().GetVolumeInformation(drive.root(), info) == plat::err::kSuccess) {
    label = info.label;
  }
  for (std::size_t i = 1; i < label.size(); ++i) {
    label[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[i])));
  }
  return Format("%s (%c:)", label.c_str(), drive.letter());
}

void AddDriveEntry(plat::Ui& ui, plat::HWnd dialog, const std::string& entry) {
  ui.SendDlgItemMessage(dialog, limits_dialog::kDrives, plat::cb::kAddString, 0,
                        reinterpret_cast<std::intptr_t>(entry.c_str()));
}

/// One entry per drive in letter order, the selected one chosen; without drives, string 35.
void FillDriveList(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run) {
  std::uintptr_t selectedEntry = 0;
  std::uintptr_t index = 0;
  for (const DriveIndex drive : run.drives) {
    if (drive == run.selected) selectedEntry = index;
    AddDriveEntry(ui, dialog, DriveEntry(run.state, drive));
    ++index;
  }
  if (run.drives.empty()) {
    AddDriveEntry(ui, dialog, LoadString(StringId::kNoMonitoredDrives, kTextSize));
  }
  ui.SendDlgItemMessage(dialog, limits_dialog::kDrives, plat::cb::kSetCurSel, selectedEntry, 0);
}

void SetSpin(plat::Ui& ui, plat::HWnd dialog, int id, std::int32_t lowest, std::int32_t highest,
             std::int32_t position) {
  ui.SendDlgItemMessage(dialog, id, plat::udm::kSetRange32, static_cast<std::uintptr_t>(lowest),
                        highest);
  ui.SendDlgItemMessage(dialog, id, plat::udm::kSetPos32, 0, position);
}

void ShowFigures(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run) {
  using namespace limits_dialog;
  if (run.drives.empty()) {
    for (const int id : {kSpaceLimit, kMinFree, kCapacity, kFreeSpace, kCheckpointSpace}) {
      ui.SetDlgItemText(dialog, id, "0");
    }
    ui.SetDlgItemText(dialog, kKeepDays, "1");
    return;
  }
  const CFX_DriveLimits& limits = run.edited[static_cast<std::size_t>(run.selected.value())];
  // The spins write their positions (whole MB, rounded down, kept within their ranges) into
  // their edits; the edits then get the figures rounded to the nearest MB, which become the
  // edited limits through the watcher.
  const auto capacityMB = static_cast<std::int32_t>(run.capacityKB / 1024);
  run.settingSpins = true;
  SetSpin(ui, dialog, kSpaceLimitSpin, 0, capacityMB,
          static_cast<std::int32_t>(limits.maxUse / 1024));
  SetSpin(ui, dialog, kMinFreeSpin, kMinFreeSpinLowestMB, capacityMB,
          static_cast<std::int32_t>(limits.minFree / 1024));
  SetSpin(ui, dialog, kKeepDaysSpin, kKeepDaysLowest, kKeepDaysHighest, run.editedKeepDays);
  run.settingSpins = false;
  ui.SetDlgItemInt(dialog, kSpaceLimit, ShownMB(limits.maxUse), false);
  ui.SetDlgItemInt(dialog, kMinFree, ShownMB(limits.minFree), false);
  ui.SetDlgItemInt(dialog, kFreeSpace, ShownMB(run.freeKB), false);
  ui.SetDlgItemInt(dialog, kCapacity, ShownMB(run.capacityKB), false);
  ui.SetDlgItemInt(dialog, kCheckpointSpace, ShownMB(run.checkpointKB), false);
  const int letter = run.selected.letter();
  ui.SetDlgItemText(dialog, kSpaceLimitGroup,
                    FormatString(StringId::kSpaceLimitCaption, kTextSize, letter));
  ui.SetDlgItemText(dialog, kMinFreeGroup,
                    FormatString(StringId::kFreeLimitCaption, kTextSize, letter));
}

void OnOpen(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run) {
  using namespace limits_dialog;
  LibraryState& state = run.state;
  for (const DriveIndex drive : run.drives) {
    const auto index = static_cast<std::size_t>(drive.value());
    CFX_GetDriveLimits(state, drive.value(), run.opening[index]);
    run.edited[index] = run.opening[index];
  }
  run.openingKeepDays = run.editedKeepDays = CFX_GetKeepDays(state);
  CenterWindowOver(ui, dialog, ui.GetParent(dialog));
  ui.SetWindowText(dialog, LoadString(StringId::kChangeDriveLimits, kTextSize));
  if (run.drives.empty()) {
    for (const int id :
         {kSpaceLimit, kMinFree, kSpaceLimitSpin, kMinFreeSpin, kKeepDays, kKeepDaysSpin}) {
      ui.EnableWindow(ui.GetDlgItem(dialog, id), false);
    }
  } else {
    ReadSelectedDrive(run);
  }
  FillDriveList(ui, dialog, run);
  ShowFigures(ui, dialog, run);
  for (const int id : {kSpaceLimit, kMinFree}) {
    const plat::HWnd edit = ui.GetDlgItem(dialog, id);
    ui.SetWindowLongPtr(edit, plat::gwlp::kUserData, reinterpret_cast<std::intptr_t>(&run));
    run.editProc = reinterpret_cast<plat::WndProc>(ui.SetWindowLongPtr(
        edit, plat::gwlp::kWndProc, reinterpret_cast<std::intptr_t>(&EditWatcherProc)));
  }
  run.opened = true;
  ui.ShowWindow(dialog, plat::sw::kShow);
}

/// The user chose another entry: the drive is the letter in its parentheses.
void OnDriveChosen(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run) {
  const auto entry = static_cast<std::uintptr_t>(
      ui.SendDlgItemMessage(dialog, limits_dialog::kDrives, plat::cb::kGetCurSel, 0, 0));
  const std::intptr_t length =
      ui.SendDlgItemMessage(dialog, limits_dialog::kDrives, plat::cb::kGetLbTextLen, entry, 0);
  if (length < 3) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  ui.SendDlgItemMessage(dialog, limits_dialog::kDrives, plat::cb::kGetLbText, entry,
                        reinterpret_cast<std::intptr_t>(text.data()));
  const std::optional<DriveIndex> drive =
      DriveIndex::OfLetter(text[static_cast<std::size_t>(length) - 3]);
  if (!drive || !run.drives.Has(*drive)) return;
  run.selected = *drive;
  ReadSelectedDrive(run);
  ShowFigures(ui, dialog, run);
}

/// Stores the keep days and the limits of every drive that the user changed: 1 when limits
/// were stored.
std::intptr_t StoreChanges(LimitsRun& run) {
  LibraryState& state = run.state;
  if (run.editedKeepDays != run.openingKeepDays) CFX_SetKeepDays(state, run.editedKeepDays);
  bool changed = false;
  for (const DriveIndex drive : run.drives) {
    const auto index = static_cast<std::size_t>(drive.value());
    const CFX_DriveLimits& edited = run.edited[index];
    const CFX_DriveLimits& opening = run.opening[index];
    if (edited.minFree == opening.minFree && edited.maxUse == opening.maxUse) continue;
    CFX_SetDriveLimits(state, drive.value(), edited);
    changed = true;
  }
  if (changed) PostCheckpointsChanged(state);
  return changed ? 1 : 0;
}

void OnCommand(plat::Ui& ui, plat::HWnd dialog, LimitsRun& run, int id, std::uint32_t code) {
  using namespace limits_dialog;
  switch (id) {
    case plat::id::kOk:
      ui.EndDialog(dialog, StoreChanges(run));
      return;
    case plat::id::kCancel:
      ui.EndDialog(dialog, 0);
      return;
    case kDrives:
      if (code == plat::cbn::kSelChange) OnDriveChosen(ui, dialog, run);
      return;
    case kSpaceLimit:
    case kMinFree:
    case kKeepDays:
      // A text the program sets is not the user's change: the watcher takes those of the
      // limits, and the keep days' spin sets only numbers within its range.
      if (code != plat::en::kChange || !run.opened || run.settingSpins || run.watching) return;
      if (id == kKeepDays) {
        TakeKeepDays(ui, dialog, run);
      } else {
        TakeLimit(ui, dialog, run, id, true);
      }
      return;
  }
}

std::intptr_t LimitsDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    OnOpen(ui, dialog, *reinterpret_cast<LimitsRun*>(lParam));
    return 1;
  }
  LimitsRun* run = RunOfDialog(ui, dialog);
  if (run == nullptr || message != plat::wm::kCommand) return 0;
  OnCommand(ui, dialog, *run, plat::LoWord(wParam), plat::HiWord(wParam));
  return 1;
}

}  // namespace

std::int32_t CFX_ChangeLimits(LibraryState& state, std::uint32_t drives, std::uint32_t firstDrive,
                              plat::HWnd parent, std::int32_t deferKeepDays) {
  state.frame.pendingKeepDays = state.frame.keepDays.load();
  state.frame.keepDaysDeferred = deferKeepDays;
  LimitsRun run{
      state,
      DriveSet(drives == kAllDrives ? state.frame.monitoredDrives.load() : drives).Letters()};
  if (!run.drives.empty()) {
    const DriveIndex first(IsDriveIndex(firstDrive) ? static_cast<int>(firstDrive) : -1);
    run.selected = run.drives.Has(first) ? first : *run.drives.begin();
  }
  return static_cast<std::int32_t>(state.machine.ui().DialogBoxIndirectParam(
      LimitsDialog(), parent, &LimitsDialogProc, reinterpret_cast<std::intptr_t>(&run)));
}

}  // namespace cfx
