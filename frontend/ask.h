// The front end's own questions, asked on the machine like the library's: a message box owned
// by the front end's window, answered at the terminal, by --yes or --no, or by a script.
#pragma once

#include <cstddef>
#include <string>

#include "frontend/front_end_window.h"

namespace tolvane {

/// The most checkpoints a question lists one by one; the table printed before it has them all.
inline constexpr std::size_t kQuestionLines = 12;

/// The text with its first letter in upper case, to start a sentence.
std::string Capitalised(std::string text);

/// Asks a Yes/No question in a box captioned "Tolvane"; true for Yes.
bool AskYesNo(FrontEndWindow& window, const std::string& question);

}  // namespace tolvane
