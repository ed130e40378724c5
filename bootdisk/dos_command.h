// The DOS commands of the boot disk, run through the command interpreter of the Windows folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// What a DOS command names: a program of the Windows folder's `command` subfolder (`format`)
/// or a batch file given by its path.
enum class DosCommand { kProgram, kBatchFile };

/// Runs `command` as "<windows>command.com /c <windows>command\<command>" for a program, or
/// "<windows>command.com /c <command>" for a batch file, minimised without activation, and
/// waits for its end. `windowsFolder` gets its final backslash first if it lacks one, and
/// keeps it. 0, -1001 (cannot be started) or -1002 (a non-zero exit code), logged.
std::int32_t RunDosCommand(LibraryState& state, std::string& windowsFolder,
                           std::string_view command, DosCommand kind);

/// `folder` with a final backslash.
std::string WithBackslash(std::string_view folder);

}  // namespace cfx
