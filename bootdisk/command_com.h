// C:\COMMAND.COM around the `sys` command, which copies it from drive C: and does not find it
// when it is missing or hidden.
#pragma once

#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// Makes C:\COMMAND.COM a file `sys` finds: copies COMMAND.COM of the Windows folder (ending
/// in a backslash) there when it is missing, and sets a hidden one's attributes to normal,
/// remembering both in the boot disk state.
void PrepareCommandCom(LibraryState& state, std::string_view windowsFolder);

/// Puts C:\COMMAND.COM back as PrepareCommandCom found it: deletes the copy it made (whatever
/// attributes the copy took from its source), or gives a hidden one its attributes back.
void RestoreCommandCom(LibraryState& state);

}  // namespace cfx
