// The line in AUTOEXEC.BAT that starts the restore program at the next start of the machine:
// put at the top of the file on the boot drive before a restore, taken out again on request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// The CRESTORE line: "<install>\CRESTORE <install>\CRESTORE.CMD" and CR LF, the install path
/// as held.
std::string RestoreProgramLine(std::string_view installPath);

/// With `add` 1, makes the CRESTORE line the first line of AUTOEXEC.BAT in the root of the boot
/// drive: inserts it (creating the file when it is missing), or moves the line that holds it to
/// the top (whatever stands before it on that line goes with it). With `add` 0, deletes the
/// line that holds it. Any other value, a line already first or a line that is not there leave
/// the file as it was. The line is found without regard to case, in the file's text and in the
/// install path alike, and only with its CR LF. The rest of the file keeps its bytes and order.
/// Result 0; -1008 when the install path is not known; -1004 (open), -1006 (read), -1009
/// (memory) or -1007 (write or end of file), each logged with the file's path. Like start-up,
/// it first points iniPath at cpc.ini in the install folder again.
std::int32_t CFX_SetupAutoexecBat(LibraryState& state, std::int32_t add);

}  // namespace cfx
