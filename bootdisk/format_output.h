// Reading what `format` printed into FormatOut.txt.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// Reads the file line by line, in pieces of at most 127 characters as a text read into a
/// 128-character buffer takes them: a piece holding "currently in use" gives -1019, one holding
/// "terminated." or "Aborting" -1017, and the first such piece ends the reading; the end of the
/// file gives 0, and the file is then deleted (after an error it stays for inspection). -1016
/// when the file cannot be opened or read.
std::int32_t ReadFormatOutput(LibraryState& state, std::string_view path);

}  // namespace cfx
