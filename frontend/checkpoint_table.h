// The checkpoints as a table: number, date and time as Windows' international settings ask
// (CFX_FormatDate), description, drives, and the space on each drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cfx.h"

namespace tolvane {

/// The description of a record as the terminal gets it (printable.h), without a character
/// that the record's field cut short.
std::string Description(const CheckpointRecord& record);

/// The date and time of a record through CFX_FormatDate; "-" when its header gave none.
std::string CheckpointDate(const CheckpointRecord& record);

/// One row per record of `rows`, with a space column for each drive of `drives`: the size in
/// human units, "discarded", "-" where the checkpoint has no folder, "?" where it is not sized
/// yet. The number carries "*" for the current checkpoint (the first of `all`) and "+" for the
/// checkpoints it was taken after.
std::string CheckpointTable(const std::vector<CheckpointRecord*>& rows,
                            const std::vector<CheckpointRecord*>& all, std::uint32_t drives);

/// One line per record for the text of a question: "  2  11/10/1999 2:05 PM  Before the
/// update", the numbers and dates aligned; after `most` records one line tells how many more
/// there are.
std::string CheckpointLines(const std::vector<CheckpointRecord*>& rows, std::size_t most);

/// The whole catalogue as a table with the line that explains its marks, or a line saying
/// there is no checkpoint.
std::string CatalogueText();

/// The line that explains the marks.
inline constexpr const char* kMarksLegend =
    "* the current checkpoint   + the checkpoints it was taken after\n";

}  // namespace tolvane
