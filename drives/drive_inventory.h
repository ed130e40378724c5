// Which drives are fit for checkpoints, and the record of the drives chosen for monitoring.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Fixed drives with fewer clusters than this (FAT12 volumes) are not fit for checkpoints.
inline constexpr std::int32_t kMinimumClusters = 4086;

/// The total clusters of the drive with that letter, from the plain free-space query, or -1
/// when the query fails.
std::int32_t GetTotalClusters(LibraryState& state, char letter);

/// The drives fit for checkpoints, tested in rising order: fixed, at least kMinimumClusters
/// clusters (a total that reads negative as a signed count fails), no associated drive.
std::uint32_t CFX_GetFixedDrives(LibraryState& state);

/// Writes `drives` as eight upper-case hexadecimal digits to the ini key `drives` and, when
/// `adopt` is non-zero, makes it monitoredDrives. The result of the ini write: 0 or -1.
std::int32_t CFX_NewDriveVector(LibraryState& state, std::uint32_t drives, std::int32_t adopt);

}  // namespace cfx
