/*
 * Builds the help text for the whole program. It has a fixed introduction, then one line per
 * command taken from Commands() in that order, then the options, how questions are answered and
 * the exit codes. The number of answer rounds is read from UserAnswers::kAnswerRounds, so the text
 * follows that constant.
 */
#include "frontend/help_text.h"

#include "frontend/commands.h"
#include "frontend/user_answers.h"

namespace tolvane {

std::string ProgramHelp() {
  std::string text =
      "usage: tolvane [OPTIONS] [COMMAND [ARGUMENTS]]\n"
      "\n"
      "Takes, lists, deletes and discards the checkpoints of a machine with Tolvane installed;\n"
      "sets their schedule, the drives' space limits and the excluded directories; prepares a\n"
      "restore, makes the Emergency Boot Disk, installs and uninstalls Tolvane; changes the\n"
      "machine's files with its COMMAND.COM and restarts it. Without a command it shows the\n"
      "drives and the checkpoints. The guide: man tolvane.\n"
      "\n"
      "Commands:\n";
  for (const Command& command : Commands()) {
    std::string name(command.syntax.synopsis);
    // Each synopsis is padded to 27 characters, and always two past its own length, so the
    // summaries line up in one column unless a synopsis has 26 characters or more. For example,
    // "drives" (6 characters) pads to 27, while a synopsis of 30 characters pads to 32.
    name.resize(std::max<std::size_t>(name.size() + 2, 27), ' ');
    text += "  " + name + std::string(command.syntax.summary) + "\n";
  }
  // The exit codes listed restate the ExitCode values 0 to 3, so a change to that enum needs this
  // text changed too.
  text +=
      "\n"
      "Options, with any command:\n"
      "  --machine PATH  the machine in PATH; else $TOLVANE_MACHINE; else the demo machine in\n"
      "                  $XDG_DATA_HOME/tolvane/demo or ~/.local/share/tolvane/demo, made on\n"
      "                  first use (see: tolvane machine init --help)\n"
      "  -y, --yes       answer every question with OK, Yes or Retry\n"
      "  -n, --no        answer every question with Cancel or No, never a button that acts\n"
      "  -h, --help      this help; after a command, the command's help\n"
      "\n"
      "Questions:\n"
      "  With a terminal, dialogs and questions appear in it: Tab moves between controls,\n"
      "  Enter presses the default button, Escape cancels. Without one they are answered by\n"
      "  --yes or --no, or by the UI script that TOLVANE_UI_SCRIPT names (docs/machine.md,\n"
      "  \"The script\"); a command that must ask with neither fails with exit code 2. A script,\n"
      "  --yes or --no keeps the terminal out. --yes and --no reach the machine as lines of\n"
      "  its scripted user, after those of a script, one line for each box:\n"
      "    --yes  * => press Retry; press Yes; press OK\n"
      "    --no   * => press Cancel; press No; cancel path\n"
      "  the first button of the line that the box has is pressed, else under --yes the\n"
      "  default button and under --no the cancel path (Escape); after " +
      std::to_string(UserAnswers::kAnswerRounds) +
      " boxes the\n"
      "  lines are used up and a box gets its cancel path.\n"
      "\n"
      "Exit codes:\n"
      "  0  success\n"
      "  1  the library or the machine reported a failure (its code is printed)\n"
      "  2  bad usage, or a question that nobody can answer\n"
      "  3  cancelled by the user\n";
  return text;
}

}  // namespace tolvane
