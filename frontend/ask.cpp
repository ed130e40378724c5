#include "frontend/ask.h"

#include "platform/machine.h"
#include "platform/ui.h"

namespace tolvane {

bool AskYesNo(FrontEndWindow& window, const std::string& question) {
  const int answer = plat::CurrentMachine().ui().MessageBox(
      window.handle(), question, "Tolvane", plat::mb::kYesNo | plat::mb::kIconQuestion);
  return answer == plat::id::kYes;
}

}  // namespace tolvane
