// The table of the drives fit for checkpoints: size, free space, the space checkpoints take
// there and the two limits, as the library reports them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace tolvane {

/// What the catalogue says about the drives: the monitored ones and the KB checkpoints take
/// on each.
struct CheckpointSpace {
  std::uint32_t monitored = 0;
  std::array<std::uint64_t, 26> kilobytes{};
};

/// One row per fixed drive (CFX_GetFixedDrives) and per monitored drive; the label comes from
/// the machine's volume information. A limit whose value in cpc.ini the library cannot hold
/// shows as "bad value" with the value.
std::string DriveTable(plat::Machine& machine, const CheckpointSpace& space);

}  // namespace tolvane
