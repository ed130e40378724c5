// The front end's own questions, asked on the machine like the library's: a message box owned
// by the front end's window, answered at the terminal, by --yes or --no, or by a script.
#pragma once

#include <string>

#include "frontend/front_end_window.h"

namespace tolvane {

/// Asks a Yes/No question in a box captioned "Tolvane"; true for Yes.
bool AskYesNo(FrontEndWindow& window, const std::string& question);

}  // namespace tolvane
