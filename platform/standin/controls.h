// The window procedures of the system's controls: static text, buttons, edits, list boxes and
// progress bars. They keep their state in the desktop's window records and tell the parent
// what the user did through wm::kCommand notifications, as the system's controls do.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat::standin {

std::intptr_t StaticProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);
/// Push buttons, check boxes and radio buttons: bm::kClick presses (an auto check box
/// toggles first) and tells the parent bn::kClicked; a hidden or disabled button ignores it.
std::intptr_t ButtonProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);
/// Single-line edits: wm::kChar types at the caret (backspace deletes, the limit holds, a number
/// edit takes only digits and beeps at anything else), em::kReplaceSel pastes, em::kUndo takes
/// back the last change; each change tells the parent en::kChange. wm::kSetText replaces the
/// text and empties the undo.
std::intptr_t EditProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);
/// List boxes: lb::k* messages on the window's entries and selection. A combo box hands the
/// messages for its list here too.
std::intptr_t ListBoxProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam);
/// Progress bars: range 0 to 100 at first; the position stays within the range.
std::intptr_t ProgressProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);

}  // namespace plat::standin
