// The header file CPC.HDR of a checkpoint folder: ANSI text without terminator or line end,
// "%04x %04x\t%s" with the DOS date and the DOS time of creation (local time, four lower-case
// hex digits each) and the description.
//
//   offset 0  "276a"          DOS date (bits 15-9 year - 1980, 8-5 month, 4-0 day)
//   offset 4  " "
//   offset 5  "70a0"          DOS time (bits 15-11 hour, 10-5 minute, 4-0 seconds / 2)
//   offset 9  "\t"
//   offset 10 "Before the update"   the description, up to the end of the file
#pragma once

#include <cstdint>
#include <string_view>

#include "cfx.h"
#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// The most of a header file that is read; a longer file is cut there.
inline constexpr std::size_t kHeaderReadLimit = 511;

/// Writes the header at `path` (created always, write access, no sharing, normal attributes)
/// with the machine's local time now and `description`: 0; -1005 when it cannot be created,
/// logged as "Unable to create file: "; -1007 when it cannot be written, logged as "Unable to
/// write file: ".
std::int32_t WriteCheckpointHeader(LibraryState& state, std::string_view path,
                                   std::string_view description);

/// Reads CPC.HDR of checkpoint `number` on `drive` (in the .XXX folder when the
/// drive is in the record's discardedSet), at most kHeaderReadLimit bytes, into the record's
/// `dateTime` (DOS date << 16 | DOS time, read with "%04x %04x" from the text before the first
/// TAB) and `description` (the text after that TAB, cut to 79 characters). Without a TAB both
/// fields stay as they are. A file that cannot be opened is logged as "Can't open file " and
/// leaves both fields; one that cannot be read is logged as "Error reading file " and counts as
/// empty.
void ReadCheckpointHeader(LibraryState& state, CheckpointRecord& record, DriveIndex drive,
                          std::int32_t number);

}  // namespace cfx
