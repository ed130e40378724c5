// The system's up-down control, a spin button: a position within a range whose ends may run
// either way (lower 100 to upper 0 at first), and a buddy, the control beside it whose number it
// sets. uds::kAutoBuddy takes the control made just before it as the buddy; uds::kAlignRight
// (kAlignLeft) moves the spin to the buddy's right (left) edge, inside it, narrowing the buddy
// by the spin's width. With uds::kSetBuddyInt every new position is written into the buddy as
// its whole text, with ',' between thousands unless uds::kNoThousands, and a click first takes
// the buddy's number, when it is one within the range, as the position to move from.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat::standin {

class Desktop;

std::intptr_t SpinProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);

/// A click on the spin's up arrow (`up`) or down arrow: the position moves one step toward the
/// upper or the lower end (past it: to the other end with uds::kWrap, else it stays); a new
/// position goes into the buddy and the parent hears wm::kVScroll (kHScroll with uds::kHorz),
/// sb::kThumbPosition with the position, then sb::kEndScroll. False when the spin is hidden or
/// disabled.
bool ClickSpin(Desktop& desktop, HWnd spin, bool up);

/// The spin button with uds::kArrowKeys whose buddy is `control`, whose arrows the Up and Down
/// keys click while the buddy has the focus; kNone when there is none.
HWnd SpinWithArrowKeys(Desktop& desktop, HWnd control);

}  // namespace plat::standin
