// Taking a checkpoint as `create` and `drives monitor` do: under the library's new-checkpoint
// mutex with the drives locked, then telling what really happened: which drives the new
// checkpoint covers, which were dropped, and why when it failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/commands.h"

namespace tolvane {

/// What is wrong with a text for a checkpoint's description (one line of UTF-8 in at most 79
/// bytes): empty, or why it cannot be one, counting characters as characters.
std::string CheckDescription(const std::string& text);

/// The script line that answers the library's box about drives that could not be set up with
/// Cancel when it names every one of `drives`, those the checkpoint is for (giving up every
/// one of them is not what --yes answers). Empty unless the command runs with --yes.
std::string KeepSomeDriveLine(const Session& session, std::uint32_t drives);

/// The `drives` value of cpc.ini, the monitored drives as the library records them (`text`
/// as written); nullopt when it is missing or not a hexadecimal number of 32 bits.
std::optional<std::uint32_t> RecordedDrives(plat::Machine& machine, std::string& text);

/// Empty when the `drives` value of cpc.ini is a set of drive letters (or is not there); else
/// what is wrong with it. A value such as FFFFFFFF would be taken up by the engine at the next
/// checkpoint.
std::string CheckRecordedDrives(plat::Machine& machine);

/// Takes a checkpoint of `drives` (CFX_ALL_DRIVES: the monitored ones) with `description`;
/// `monitored` is the monitored set before it. Prints "Created checkpoint N (drives): text"
/// and the drives that were dropped; returns the exit code, with what went wrong and why on
/// standard error.
int TakeCheckpoint(Session& session, const std::string& description, std::uint32_t drives,
                   std::uint32_t monitored);

}  // namespace tolvane
