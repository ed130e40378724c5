// How log/ui.log tells of dialogs and message boxes: a block when one opens and when it closes
// (its title, each control with its text and state), and one line per change or action.
//
//   dialog 105 "New Checkpoint" opened
//     static -1 "Checkpoint Description:"
//     edit 1016 "Initial text" focus
//     button 1 "OK" default
//     button 2 "Cancel"
//     > script line 1: New Checkpoint => type 1016 abc; OK
//     > type 1016 "abc"
//     > press 1 "OK"
//   dialog 105 "New Checkpoint" ended with 1
//     ...the controls again, as they were when it closed
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/standin/ui_script.h"
#include "platform/types.h"

namespace plat::standin {

class Desktop;

/// The block written when a dialog or message box opens.
std::string DescribeOpened(Desktop& desktop, HWnd box);
/// The block written when it closes: its end code (or "destroyed" for a modeless dialog),
/// "(unscripted)" when it got its cancel path, and, for dialogs, the controls.
std::string DescribeClosed(Desktop& desktop, HWnd box);
/// The line written when a control's text (or the box's title) changes while it is open.
std::string DescribeChange(Desktop& desktop, HWnd window);
/// How a box is named in the log and in messages: `dialog 105 "Title"` or
/// `message box "Caption"`.
std::string BoxName(Desktop& desktop, HWnd box);
/// The box's title and the texts of all its controls, in order.
std::vector<std::string> BoxTexts(Desktop& desktop, HWnd box);

}  // namespace plat::standin
