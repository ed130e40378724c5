/*
 * Builds the description dialog's template and runs its procedure. At initialisation the procedure
 * keeps the given Description in the dialog's user slot, fills the edit from it, and puts
 * LengthGuard in front of the edit's own window procedure. OK and Next copy the edit's text and
 * the check box's state back before ending. The guard's limit and the replaced procedure live in
 * file-level variables, so they hold one open dialog's state at a time.
 */
#include "tests/support/description_dialog.h"

#include "platform/machine.h"

namespace tolvane::test {
namespace {

using namespace plat;

WndProc previousEditProc = nullptr;
std::size_t guardLimit = 0;

// With the default limit of 8, a ninth typed letter is dropped, but backspace still reaches the
// edit and deletes.
std::intptr_t LengthGuard(HWnd edit, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
  Ui& ui = CurrentMachine().ui();
  if (message == wm::kChar && wParam != '\b') {
    std::array<char, 200> text{};
    if (static_cast<std::size_t>(ui.GetWindowText(edit, text)) >= guardLimit) return 0;
  }
  return ui.CallWindowProc(previousEditProc, edit, message, wParam, lParam);
}

}  // namespace

// Passes 0 for the field between style and hidden.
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

std::intptr_t DescriptionProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  Ui& ui = CurrentMachine().ui();
  // This value is only used by the command cases, which come after initialisation has filled the
  // slot.
  auto* out = reinterpret_cast<Description*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      out = reinterpret_cast<Description*>(lParam);
      ui.SetWindowText(dialog, "New Checkpoint");
      ui.SetDlgItemText(dialog, kDescriptionEdit, out->buffer.data());
      guardLimit = out->guardLimit;
      // SetWindowLongPtr returns the procedure it replaces, and keeping it lets the guard pass
      // messages on.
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
          // Ending with the command's id lets the caller tell OK from Next.
          ui.EndDialog(dialog, LoWord(wParam));
          return 1;
        case id::kCancel:
          // Cancel leaves the buffer and the tick as they were.
          ui.EndDialog(dialog, 0);
          return 1;
      }
  }
  return 0;
}

}  // namespace tolvane::test
