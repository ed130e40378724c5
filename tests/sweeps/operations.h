// The operations that write to disk, as the fault and crash sweeps run them.
#pragma once

#include <vector>

#include "tests/sweeps/sweep_machine.h"

namespace cfx::sweep {

const std::vector<Operation>& Operations();

}  // namespace cfx::sweep
