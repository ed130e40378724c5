// Whether a drive takes a new file: the check front ends make before they write to a drive.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// 1 when a file can be created in the root folder of drive index `drive` (0 to 25): a unique
/// temporary file CPC<number>.TMP is made there, created again for writing, closed and deleted.
/// 0 when the temporary name cannot be had or the file cannot be created for writing, or for
/// another index. A file that cannot be deleted afterwards is logged and still gives 1.
std::int32_t CFX_VerifyWrite(LibraryState& state, std::uint32_t drive);

}  // namespace cfx
