// How old a checkpoint is, and whether the keep-days rule protects it from a discard for the
// checkpoint space limit.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// Seconds from the checkpoint's creation (its dateTime, a local time) to now, negative for a
/// creation time in the future. Each local time is read with the daylight-saving bias in force
/// at that moment, so the age is the time that really passed. A dateTime that is no valid DOS
/// date and time (0 when the header gave none) counts as made at the earliest DOS time,
/// 1 January 1980 00:00.
std::int64_t CheckpointAge(LibraryState& state, const CheckpointRecord& record);

/// 1 when the checkpoint is kept: made in the future, or fewer whole days (of 86400 seconds)
/// ago than keepDays. 0 otherwise, and for no record.
std::int32_t CFX_KeepCheckpoint(LibraryState& state, const CheckpointRecord* record);

}  // namespace cfx
