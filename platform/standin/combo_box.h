// The system's combo box, as a drop-down list: a list of entries of which the one selected shows
// in the closed field and is the combo box's text. The list is a list box's (controls.h): the
// cb::k* messages are its lb::k* ones, sorted with cbs::kSort; cb::kSetCurSel with an index that
// names no entry leaves none selected. A selection the program makes tells nobody; the user's
// pick tells the parent cbn::kSelChange (user_hands.h).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat::standin {

std::intptr_t ComboBoxProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);

}  // namespace plat::standin
