// The description dialog the user-interface tests show: a static, an edit whose window
// procedure is replaced by a length guard, OK and Cancel (and, with extras, a check box and a
// third button), with its dialog procedure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

}  // namespace tolvane::test
