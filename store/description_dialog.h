// The "New Checkpoint" dialog (105), in which the user types the description of a checkpoint
// before a front end makes it.
#pragma once

#include <cstdint>
#include <string>

#include "frame/library_state.h"

namespace cfx {

/// The most characters a description keeps (the header reader keeps no more).
inline constexpr std::size_t kDescriptionMax = 79;

/// Shows dialog 105 modally over ownerWindow with `description` proposed in its edit. Typed
/// characters other than backspace are dropped while the edit holds 79 or more (pasted text is
/// not limited). 1 on OK, with `description` replaced by the edit's text cut to 79 characters;
/// 0 on Cancel, `description` unchanged; -1 when the dialog cannot be shown.
std::int32_t CFX_GetDescription(LibraryState& state, std::string& description);

}  // namespace cfx
