// The dialogs the user-interface tests show, with their procedures: a description dialog whose
// edit's window procedure is replaced by a length guard, a progress dialog doing its own work in
// its modal loop, and a dialog with a drive combo box and an edit with its spin button.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace tolvane::test {

/// A dialog item of a template made in a test.
plat::DialogItemTemplate Item(const char* className, int id, const char* text, std::int16_t x,
                              std::int16_t y, std::int16_t cx, std::int16_t cy,
                              std::uint32_t style = 0, bool hidden = false);

inline constexpr int kDescriptionEdit = 1016;
inline constexpr int kDescriptionCheck = 1002;  ///< "Keep it", with extras
inline constexpr int kDescriptionNext = 3;      ///< "&Next >", with extras

/// The dialog's template, titled `title`; `extras` adds the check box and the "&Next >" button.
plat::DialogTemplate DescriptionTemplate(const char* title = "Dialog", bool extras = true);

/// What the dialog starts with and gives back: the edit's text, the check box's state, and the
/// number of characters the guard lets the edit hold.
struct Description {
  std::array<char, 80> buffer{};
  bool ticked = false;
  std::size_t guardLimit = 8;
};

/// The dialog's procedure; its parameter is a Description. Titles the dialog "New Checkpoint",
/// fills the edit from the buffer and puts the guard in front of the edit's procedure. OK and
/// Next copy the text and the tick back and end with their id; Cancel ends with 0.
std::intptr_t DescriptionProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam);

/// The progress dialog's template: a static, the bar (1000) and, `withCancel`, a Cancel button.
plat::DialogTemplate WorkTemplate(bool withCancel = true);

/// How the progress dialog works, and how far it got.
struct Work {
  int step = 10;                ///< the bar's move from one step to the next
  std::uint32_t pauseMs = 100;  ///< machine time between two steps
  bool cancelled = false;
  int lastPosition = -1;
};

/// The progress dialog's procedure; its parameter is a Work. Starts from a message it posts to
/// itself, then, under the wait cursor, moves the bar from 0 to 100 by the step, handling the
/// thread's messages and pausing between steps, until Cancel stops it. Ends with -1000 when
/// cancelled, else 0.
std::intptr_t WorkProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);

inline constexpr int kSpinDrives = 1004;  ///< drop-down combo box
inline constexpr int kSpinEdit = 1005;    ///< right-aligned edit, the spin's buddy
inline constexpr int kSpinButton = 1008;  ///< spin button, made after the edit

/// The spin dialog's template ("Spin", 120 x 70 units): the combo box, the edit, the spin button
/// (buddy taken automatically, on the edit's right edge, writing its number without separators,
/// answering the arrow keys; `spinStyle` adds styles) and OK.
plat::DialogTemplate SpinTemplate(std::uint32_t spinStyle = 0);

/// What the spin dialog heard.
struct Spinning {
  std::string drive;  ///< the combo box's entry at the last selection change
  int selectionChanges = 0;
  std::vector<int> scrolls;  ///< the positions wm::kVScroll reported (sb::kThumbPosition)
};

/// The spin dialog's procedure; its parameter is a Spinning. Fills the combo box with
/// "System (C:)" and "Data (D:)", selects the first, sets the spin's range to 0-2000 and its
/// position to 1500. A selection change records the entry and sets the range to 0-500, the position
/// to 250. OK ends with the edit's number.
std::intptr_t SpinDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam);

}  // namespace tolvane::test
