// Starting a program of the machine and waiting for its end, as the library runs its helper
// programs (CCBOOTDR, the DOS commands of the boot disk).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// Starts `commandLine` with no creation flags and its window minimised without activation,
/// waits for its end through the machine and closes it. 0 when it ended with exit code 0;
/// -1001 when it cannot be started (logged as "Can't start program" with the command line and
/// the system error); -1002 for another exit code (logged as "Error running program" with the
/// command line and the exit code).
std::int32_t RunProgram(LibraryState& state, std::string_view commandLine);

}  // namespace cfx
