// Checkpoint numbers written into a message in compact form: "3-5, 7, 8, 10".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// The most characters the CFX_AddCpsToMsg export appends to its caller's text.
inline constexpr std::size_t kCheckpointListMax = CFX_CPS_LIST_MAX - 1;

/// Appends `numbers` (ascending) to `text`: items separated by ", ", a run of three or more
/// consecutive numbers written as one item "first-last", other numbers one item each. When the
/// whole list would make `text` longer than `maxLength`, the list ends after the last item that
/// fits with ", ..." ("..." when no item fits, nothing when not even that fits).
void AppendNumberList(std::string& text, const std::vector<std::int32_t>& numbers,
                      std::size_t maxLength);

/// Appends, as AppendNumberList writes them, the numbers of the records of the list that are not
/// removed and whose flags share a bit with `mask`, sorted. Returns how many numbers it found
/// (also when the list was cut); 0 leaves `text` as it was.
std::int32_t CFX_AddCpsToMsg(LibraryState& state, std::string& text, std::uint32_t mask,
                             std::size_t maxLength);

}  // namespace cfx
