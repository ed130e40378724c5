// The help of `tolvane` as a whole.
#pragma once

#include <string>

namespace tolvane {

/// The usage, the commands with their summaries, the options, how questions are answered and
/// the exit codes.
std::string ProgramHelp();

}  // namespace tolvane
