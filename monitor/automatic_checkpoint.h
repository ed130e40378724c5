// The checkpoints the space monitor makes by itself: to replace a current checkpoint that is to
// be discarded, or to take a drive out of monitoring when its space runs out.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Seconds within which an automatic checkpoint is neither replaced again nor followed by the
/// "won't free enough space" box.
inline constexpr std::int64_t kAutomaticCheckpointGraceSeconds = 600;

/// What MakeAutomaticCheckpoint did when it returned 0.
enum class AutomaticCheckpoint { kMade, kDriveDropped };

/// Locks every monitored drive and makes a checkpoint described by `description` on `drives`
/// (kAllDrives: the monitored ones) asking the user nothing (quiet 1; taken at once, without
/// retries, when a drive to drop is given), posts the checkpoints-changed message and unlocks:
/// 0 with the new head carrying CPTF_AUTO_FOR_SPACE, or the creation's failure (the current
/// checkpoint stays). When the drives cannot be locked, those locked meanwhile are unlocked
/// again and nothing is made: -1011 without `dropOnFailure`; with it, that drive is dropped
/// from monitoring (the head's driveSet and the recorded drive set lose it, the engine disables
/// it, its limits are cleared and its folders recorded for cleaning at the next start) and the
/// result is 0. `outcome`, when given, tells which of the two a 0 means.
std::int32_t MakeAutomaticCheckpoint(LibraryState& state, std::string_view description,
                                     std::uint32_t drives, std::optional<DriveIndex> dropOnFailure,
                                     AutomaticCheckpoint* outcome = nullptr);

/// True when `record` carries CPTF_AUTO_FOR_SPACE and was made less than
/// kAutomaticCheckpointGraceSeconds ago (or is dated in the future).
bool IsRecentAutomaticCheckpoint(LibraryState& state, const CheckpointRecord& record);

}  // namespace cfx
