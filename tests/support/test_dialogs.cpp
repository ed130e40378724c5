/*
 * Builds three test dialogs and runs them. Each procedure keeps the structure it gets as lParam at
 * initialisation in the dialog's user slot and reads it back on later messages, so the test can
 * see what the dialog did once it ends. The description dialog guards its edit's length through
 * file-level state. The progress dialog posts itself kStartWork, so its loop runs inside the modal
 * loop; it pumps the queue at each step, which lets a Cancel click set the flag the loop checks.
 * The spin dialog records combo selection changes and thumb positions, and it ends with the edit's
 * number.
 */
#include "tests/support/test_dialogs.h"

#include "platform/machine.h"
#include "platform/standin/machine.h"

namespace tolvane::test {
namespace {

using namespace plat;

// A private message that WorkProc posts to itself during initialisation; when it arrives, the work
// starts with the dialog already up.
constexpr std::uint32_t kStartWork = 0x0B0C;

// Both are set by DescriptionProc's initialisation and hold one open dialog's state at a time; a
// second dialog's initialisation replaces them.
WndProc previousEditProc = nullptr;
std::size_t guardLimit = 0;

// Once the edit holds guardLimit characters, every typed character except backspace is swallowed
// by returning 0 without forwarding; all other messages reach the saved procedure.
std::intptr_t LengthGuard(HWnd edit, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
  Ui& ui = CurrentMachine().ui();
  if (message == wm::kChar && wParam != '\b') {
    std::array<char, 200> text{};
    if (static_cast<std::size_t>(ui.GetWindowText(edit, text)) >= guardLimit) return 0;
  }
  return ui.CallWindowProc(previousEditProc, edit, message, wParam, lParam);
}

// Removes and dispatches each queued message of the thread until the queue is empty, never
// waiting. This is how a Cancel click reaches WorkProc while the work loop runs.
void Pump(Ui& ui) {
  Msg message;
  while (ui.PeekMessage(message, HWnd::kNone, 0, 0, pm::kRemove)) {
    ui.TranslateMessage(message);
    ui.DispatchMessage(message);
  }
}

}  // namespace

plat::DialogItemTemplate Item(const char* className, int id, const char* text, std::int16_t x,
                              std::int16_t y, std::int16_t cx, std::int16_t cy, std::uint32_t style,
                              bool hidden) {
  return plat::DialogItemTemplate{className, id, text, x, y, cx, cy, style, 0, hidden};
}

plat::DialogTemplate DescriptionTemplate(const char* title, bool extras) {
  using namespace plat;
  DialogTemplate description;
  description.id = 105;
  description.title = title;
  description.cx = 286;
  description.cy = 78;
  description.items = {
      Item(wc::kStatic, id::kStatic, "Checkpoint Description:", 7, 7, 93, 8),
      Item(wc::kEdit, kDescriptionEdit, "", 7, 24, 272, 14,
           es::kAutoHScroll | ws::kBorder | ws::kTabStop),
  };
  if (extras) {
    description.items.push_back(Item(wc::kButton, kDescriptionCheck, "Keep it", 7, 42, 80, 10,
                                     bs::kAutoCheckBox | ws::kTabStop));
  }
  description.items.push_back(
      Item(wc::kButton, id::kOk, "OK", 89, 56, 50, 14, bs::kDefPushButton | ws::kTabStop));
  description.items.push_back(
      Item(wc::kButton, id::kCancel, "Cancel", 145, 56, 50, 14, ws::kTabStop));
  if (extras) {
    description.items.push_back(
        Item(wc::kButton, kDescriptionNext, "&Next >", 201, 56, 50, 14, ws::kTabStop));
  }
  return description;
}

// At initialisation the user slot is still empty, so out is taken from lParam; the command cases
// rely on the slot set there.
std::intptr_t DescriptionProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  Ui& ui = CurrentMachine().ui();
  auto* out = reinterpret_cast<Description*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      out = reinterpret_cast<Description*>(lParam);
      ui.SetWindowText(dialog, "New Checkpoint");
      ui.SetDlgItemText(dialog, kDescriptionEdit, out->buffer.data());
      guardLimit = out->guardLimit;
      previousEditProc = reinterpret_cast<WndProc>(
          ui.SetWindowLongPtr(ui.GetDlgItem(dialog, kDescriptionEdit), gwlp::kWndProc,
                              reinterpret_cast<std::intptr_t>(&LengthGuard)));
      return 1;
    case wm::kCommand:
      switch (LoWord(wParam)) {
        case id::kOk:
        case kDescriptionNext:
          ui.GetDlgItemText(dialog, kDescriptionEdit, out->buffer);
          out->ticked = ui.IsDlgButtonChecked(dialog, kDescriptionCheck) == bst::kChecked;
          ui.EndDialog(dialog, LoWord(wParam));
          return 1;
        case id::kCancel:
          ui.EndDialog(dialog, 0);
          return 1;
      }
  }
  return 0;
}

// WorkProc drives the bar by its number, 1000. Without Cancel, nothing stops the loop before 100.
plat::DialogTemplate WorkTemplate(bool withCancel) {
  DialogTemplate check;
  check.id = 101;
  check.title = "Tolvane - Check Disk";
  check.cx = 200;
  check.cy = 70;
  check.items = {Item(wc::kStatic, 1001, "Checking drive C:", 7, 7, 186, 8),
                 Item(wc::kProgress, 1000, "", 7, 25, 186, 11)};
  if (withCancel) {
    check.items.push_back(Item(wc::kButton, id::kCancel, "Cancel", 75, 49, 50, 14, ws::kTabStop));
  }
  return check;
}

std::intptr_t WorkProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  Ui& ui = CurrentMachine().ui();
  auto* work = reinterpret_cast<Work*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      // MakeLParam packs the minimum 0 into the low word and the maximum 100 into the high word.
      ui.SendDlgItemMessage(dialog, 1000, pbm::kSetRange, 0, MakeLParam(0, 100));
      // Posting instead of working here lets initialisation return and the modal loop start first.
      ui.PostMessage(dialog, kStartWork, 0, 0);
      return 1;
    case kStartWork:
      ui.SetCursor(ui.LoadCursor(idc::kWait));
      // The flag is checked before each step. With step 10 the bar takes 0, 10, ..., 100 and
      // lastPosition ends at 100. With step 30 it takes 0, 30, 60 and 90, then stops, because 120
      // is past 100.
      for (int position = 0; position <= 100 && !work->cancelled; position += work->step) {
        ui.SendDlgItemMessage(dialog, 1000, pbm::kSetPos, static_cast<std::uintptr_t>(position), 0);
        work->lastPosition = position;
        // Dispatching here re-enters this procedure with wm::kCommand when Cancel is clicked.
        Pump(ui);
        // The pause runs on the machine's kernel, so pauseMs counts machine time.
        standin::CurrentStandin()->kernel().Sleep(work->pauseMs);
      }
      ui.SetCursor(ui.LoadCursor(idc::kArrow));
      ui.EndDialog(dialog, work->cancelled ? -1000 : 0);
      return 1;
    case wm::kCommand:
      // Only sets the flag; the loop ends the dialog with -1000 at its next check.
      if (LoWord(wParam) == id::kCancel) work->cancelled = true;  // the work sees it
      return 1;
  }
  return 0;
}

// The up-down item follows the edit, so uds::kAutoBuddy takes the edit as its buddy, and
// kAlignRight places it on the edit's right edge in place of its own 0,0 position.
plat::DialogTemplate SpinTemplate(std::uint32_t spinStyle) {
  DialogTemplate spin;
  spin.id = 103;
  spin.title = "Spin";
  spin.cx = 120;
  spin.cy = 70;
  spin.items = {
      Item(wc::kComboBox, kSpinDrives, "", 7, 7, 106, 40,
           cbs::kDropDownList | ws::kVScroll | ws::kTabStop),
      Item(wc::kEdit, kSpinEdit, "", 7, 25, 50, 12, es::kRight | ws::kBorder | ws::kTabStop),
      Item(wc::kUpDown, kSpinButton, "", 0, 0, 10, 12,
           uds::kSetBuddyInt | uds::kAlignRight | uds::kAutoBuddy | uds::kArrowKeys |
               uds::kNoThousands | spinStyle),
      Item(wc::kButton, id::kOk, "OK", 35, 48, 50, 14, bs::kDefPushButton | ws::kTabStop),
  };
  return spin;
}

std::intptr_t SpinDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  Ui& ui = CurrentMachine().ui();
  auto* heard = reinterpret_cast<Spinning*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      for (const char* drive : {"System (C:)", "Data (D:)"}) {
        ui.SendDlgItemMessage(dialog, kSpinDrives, cb::kAddString, 0,
                              reinterpret_cast<std::intptr_t>(drive));
      }
      ui.SendDlgItemMessage(dialog, kSpinDrives, cb::kSetCurSel, 0, 0);
      // The minimum goes in wParam and the maximum in lParam. Because of kSetBuddyInt and
      // kNoThousands, position 1500 is written into the edit as 1500.
      ui.SendDlgItemMessage(dialog, kSpinButton, udm::kSetRange32, 0, 2000);
      ui.SendDlgItemMessage(dialog, kSpinButton, udm::kSetPos32, 0, 1500);
      return 1;
    case wm::kVScroll:
      if (LoWord(wParam) == sb::kThumbPosition) {
        // The position arrives in the high word, and the cast reads it as a signed 16-bit value.
        heard->scrolls.push_back(static_cast<std::int16_t>(HiWord(wParam)));
      }
      return 1;
    case wm::kCommand:
      if (LoWord(wParam) == kSpinDrives && HiWord(wParam) == cbn::kSelChange) {
        // The text is fetched in three steps: the index, then its length to size the string, then
        // the text itself into the string's storage.
        const auto index = static_cast<std::uintptr_t>(
            ui.SendDlgItemMessage(dialog, kSpinDrives, cb::kGetCurSel, 0, 0));
        heard->drive.assign(static_cast<std::size_t>(ui.SendDlgItemMessage(
                                dialog, kSpinDrives, cb::kGetLbTextLen, index, 0)),
                            '\0');
        ui.SendDlgItemMessage(dialog, kSpinDrives, cb::kGetLbText, index,
                              reinterpret_cast<std::intptr_t>(heard->drive.data()));
        ++heard->selectionChanges;
        // Each selection change narrows the spin to 0-500 and moves it to 250.
        ui.SendDlgItemMessage(dialog, kSpinButton, udm::kSetRange32, 0, 500);
        ui.SendDlgItemMessage(dialog, kSpinButton, udm::kSetPos32, 0, 250);
      }
      if (LoWord(wParam) == id::kOk) {
        // The edit is read as unsigned with no success flag, so a dialog closed untouched ends
        // with 1500.
        ui.EndDialog(dialog, ui.GetDlgItemInt(dialog, kSpinEdit, nullptr, false));
      }
      return 1;
  }
  return 0;
}

}  // namespace tolvane::test
