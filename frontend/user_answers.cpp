#include "frontend/user_answers.h"

#include <cstdio>
#include <cstdlib>

#include "platform/front_end.h"

namespace tolvane {

namespace {

// One line per box: the first button of the list that the box has is pressed (a press of a
// button the box lacks only notes so in the log). A box without Retry, Yes or OK gets its
// default button under --yes; under --no one without Cancel or No gets its cancel path, never
// a button that would act.
constexpr const char* kYesLine = "* => press Retry; press Yes; press OK\n";
constexpr const char* kNoLine = "* => press Cancel; press No; cancel path\n";
constexpr const char* kNobodyLine = "* => cancel path\n";

void AddLines(const std::string& text) {
  std::string error;
  plat::front_end::AddScriptLines(text, error);
}

bool ScriptNamed() {
  const char* script = std::getenv("TOLVANE_UI_SCRIPT");
  return script != nullptr && *script != '\0';
}

}  // namespace

UserAnswers::UserAnswers(AnswerChoice choice) : choice_(choice) {
  if (ScriptNamed()) {
    who_ = Answerer::kScript;
  } else if (choice == AnswerChoice::kYes) {
    who_ = Answerer::kYes;
  } else if (choice == AnswerChoice::kNo) {
    who_ = Answerer::kNo;
  } else if (plat::front_end::InstallTerminalUser()) {
    who_ = Answerer::kTerminal;
  } else {
    who_ = Answerer::kNobody;
  }
}

void UserAnswers::Begin(const std::string& firstLines) {
  std::string lines = firstLines;
  if (choice_ != AnswerChoice::kAsk) {
    for (int i = 0; i < kAnswerRounds; ++i) {
      lines += choice_ == AnswerChoice::kYes ? kYesLine : kNoLine;
    }
  }
  if (who_ == Answerer::kNobody) lines += kNobodyLine;
  AddLines(lines);
}

UserAnswers::~UserAnswers() {
  if (who_ == Answerer::kTerminal) plat::front_end::RemoveTerminalUser();
}

bool UserAnswers::NobodyCouldAnswer() const {
  if (who_ != Answerer::kNobody) return false;
  return plat::front_end::UnusedScriptLines().empty();
}

std::string UserAnswers::NobodyMessage() {
  return "there is no terminal to ask on; answer with --yes or --no, or name a UI script in "
         "TOLVANE_UI_SCRIPT";
}

}  // namespace tolvane
