// The table of a machine's drives that `tolvane` prints: letter, type, label, capacity and free
// space, asked through the machine's Volumes service.
#pragma once

#include <string>

#include "platform/volumes.h"

namespace tolvane {

/// One line per drive that exists, under a heading.
std::string DriveReport(plat::Volumes& volumes);

}  // namespace tolvane
