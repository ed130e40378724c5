// How large a drive is and how much of it is free, in KB.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// Each figure of a drive whose parameters cannot be had.
inline constexpr std::uint32_t kParamNotAvailable = 0xFFFFFFFF;

/// Free and total KB of drive index `drive` into `params`: 0, or 1 when they are not available
/// (both 0xFFFFFFFF). The system's version is read on the first call of the state; on Windows
/// 95 and 98 builds above 1000 the extended query, looked up once, is tried first; otherwise,
/// or when it fails, the plain query's clusters are reckoned in unsigned 32 bits.
std::int32_t CFX_GetDriveParams(LibraryState& state, int drive, CFX_DriveParams& params);

}  // namespace cfx
