// Who answers the dialogs and message boxes of a run: the person at the terminal, the answers
// of --yes or --no, a UI script (TOLVANE_UI_SCRIPT), or nobody.
//
// --yes and --no reach the machine as lines of the scripted user, after those of a script:
//
//   --yes   * => press Retry; press Yes; press OK       (Retry, else Yes, else OK, else the
//                                                       box's default button)
//   --no    * => press Cancel; press No; cancel path    (Cancel, else No, else the cancel
//                                                       path: Escape for a dialog, OK for a
//                                                       message box with only OK)
//
// the line given kAnswerRounds times, one for each box, so that a box that keeps coming back
// (a Retry loop) ends on its cancel path after that many answers. With nobody to answer, one
// line "* => cancel path" stands in, so that the front end can tell afterwards whether a box
// came up. --no never presses a button that acts, such as a dialog's default "Discard".
#pragma once

#include <string>

#include "frontend/command_line.h"

namespace tolvane {

enum class Answerer { kTerminal, kYes, kNo, kScript, kNobody };

class UserAnswers {
 public:
  /// How many boxes --yes or --no answer at most.
  static constexpr int kAnswerRounds = 16;

  /// Puts the one who answers in front of the current machine: the script when
  /// TOLVANE_UI_SCRIPT names one (with the lines of --yes or --no after it), else --yes or
  /// --no, else the terminal user when there is a terminal, else nobody. The lines of --yes,
  /// --no and nobody come with Begin().
  explicit UserAnswers(AnswerChoice choice);
  /// Adds `firstLines` (script lines of the command's own, which answer before the others),
  /// then the lines of --yes, --no or nobody. Called once, before the first box.
  void Begin(const std::string& firstLines = "");
  /// Gives the terminal back when the terminal user had it.
  ~UserAnswers();
  UserAnswers(const UserAnswers&) = delete;
  UserAnswers& operator=(const UserAnswers&) = delete;

  Answerer who() const { return who_; }
  AnswerChoice choice() const { return choice_; }
  bool CanAsk() const { return who_ != Answerer::kNobody; }
  /// True when nobody could answer and a box came up all the same (it got its cancel path).
  bool NobodyCouldAnswer() const;

  /// The message for a question that nobody can answer.
  static std::string NobodyMessage();

 private:
  AnswerChoice choice_;
  Answerer who_ = Answerer::kNobody;
};

}  // namespace tolvane
