// The catalogue as the front end reads it: the library's checkpoint list walked from
// CFX_GetCheckpoints with CFX_GetNextCpt.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cfx.h"
#include "frontend/drive_table.h"

namespace tolvane {

/// The checkpoints, newest first (the head, unless it is removed, then every visible record).
/// The first call of a process reads the drives and starts the library's timer thread.
std::vector<CheckpointRecord*> Checkpoints();

/// Reads a checkpoint number as written on the command line: decimal digits, 1 to 999999999.
std::optional<std::int32_t> ParseCheckpointNumber(const std::string& text);

/// The checkpoint with that number, or null.
CheckpointRecord* FindByNumber(const std::vector<CheckpointRecord*>& checkpoints,
                               std::int32_t number);

/// The current checkpoint (the head, which the engine records into) and the checkpoints it
/// was taken after, found through the parent numbers without touching the records' flags.
std::set<std::int32_t> CurrentLine(const std::vector<CheckpointRecord*>& checkpoints);

/// The monitored drives (those of the current checkpoint) and the space the checkpoints take
/// on each.
CheckpointSpace SpaceOf(const std::vector<CheckpointRecord*>& checkpoints);

/// The numbers of the checkpoints, in their order.
std::vector<std::int32_t> Numbers(const std::vector<CheckpointRecord*>& checkpoints);

/// "1", "1 and 2", "1, 2 and 3".
std::string NumberList(const std::vector<std::int32_t>& numbers);

/// "checkpoint 1", "checkpoints 1 and 2".
std::string CheckpointsNamed(const std::vector<std::int32_t>& numbers);
std::string CheckpointsNamed(const std::vector<CheckpointRecord*>& checkpoints);

}  // namespace tolvane
