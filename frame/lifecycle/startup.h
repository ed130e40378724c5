// Start-up: CFX_Initialize fills the library state from the registry, cpc.ini and the engine,
// does the start-up chores and creates the mutexes.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// With a window: makes it ownerWindow and returns 0, nothing else. With none: the whole
/// start-up, every step whatever the earlier ones gave (failures are logged where they
/// happen); 0 when the engine reports a checkpoint (currentCheckpoint > 0), else -1.
std::int32_t CFX_Initialize(LibraryState& state, plat::HWnd window);

/// The drives of a pending clean-up: the ini key CleanDrives read as hexadecimal (leading
/// blanks and 0x allowed, reading up to the first other character, bits of drives beyond Z
/// dropped), or nullopt when the key is missing or empty.
std::optional<std::uint32_t> ReadPendingCleanDrives(LibraryState& state);

}  // namespace cfx
