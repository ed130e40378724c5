// The limits-exceeded question (dialog 102): discard the checkpoints it names, or change the
// limits instead; its check box turns the question off for good.
#pragma once

#include <cstdint>
#include <string>

#include "frame/library_state.h"

namespace cfx {

/// The command the tray window gets when the user turns the question off.
inline constexpr std::uint32_t kTrayCommandDiscardWarningOff = 33334;

/// Shows dialog 102 modally over ownerWindow, centred on the screen, with `text`; its check box
/// is ticked when discardWarning is off. It ends only through its two buttons; when the box is
/// ticked then and discardWarning is on, discardWarning is turned off (ConfirmDiscard "0") and
/// the tray window, when there is one, gets command kTrayCommandDiscardWarningOff. Returns the
/// button's id (1012 Discard, 1011 Change Limits), -1 when the dialog cannot be shown.
std::intptr_t ShowConfirmDiscard(LibraryState& state, const std::string& text);

}  // namespace cfx
