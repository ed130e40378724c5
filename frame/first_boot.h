// Whether this is the first start after installation. The installer writes firstBoot=Y; the
// first process that asks turns it into N and keeps its answer for its life.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// 1 when the answer cached in this state is Y, else 0. The first call reads firstBoot
/// (default N) and, when it is Y, writes N at once, so a later process gets 0.
std::int32_t CFX_FirstBoot(LibraryState& state);

}  // namespace cfx
