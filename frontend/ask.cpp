/*
 * Helpers for the front end's prompts: capitalising the first ASCII letter of a sentence, and
 * asking a Yes/No question through the current machine's message box.
 */
#include "frontend/ask.h"

#include "platform/machine.h"
#include "platform/ui.h"

namespace tolvane {

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

bool AskYesNo(FrontEndWindow& window, const std::string& question) {
  const int answer = plat::CurrentMachine().ui().MessageBox(
      window.handle(), question, "Tolvane", plat::mb::kYesNo | plat::mb::kIconQuestion);
  return answer == plat::id::kYes;
}

}  // namespace tolvane
