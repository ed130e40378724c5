// CCXTABLE.BIN in the install folder: the engine's 1024-byte table, which the Emergency Boot
// Disk carries for the DOS-level restore.
#pragma once

#include <cstddef>

#include "frame/library_state.h"

namespace cfx {

/// Size of the engine's table and of CCXTABLE.BIN.
inline constexpr std::size_t kXTableSize = 1024;

/// Writes the engine's table to installPath + "\CCXTABLE.BIN" (created or emptied, without
/// sharing). Logs "Error creating xtable file" or "Error writing xtable file" with the path and
/// the system error when it cannot.
void WriteXTableFile(LibraryState& state);

}  // namespace cfx
