// tolvane limits, limits show: the two space limits of each monitored drive, the days
// checkpoints are kept and whether the library asks before it discards for a limit.
#include "cfx.h"
#include "frontend/catalogue.h"
#include "frontend/commands.h"
#include "frontend/drive_table.h"

namespace tolvane {

namespace {

constexpr std::string_view kDialogHelp =
    "usage: tolvane limits\n"
    "\n"
    "Opens the library's limits dialog, in which each monitored drive gets the most space its\n"
    "checkpoints may take and the least free space it keeps (whole MB; the combo box switches\n"
    "drives), and the days a checkpoint is kept from a discard for the space limit. OK stores\n"
    "what changed, Cancel nothing; the limits are then shown as with: tolvane limits show.\n"
    "\n"
    "It holds the machine's lock on its checkpoints meanwhile.\n";

constexpr std::string_view kShowHelp =
    "usage: tolvane limits show\n"
    "\n"
    "Each drive with its size, free space and checkpoint space, the most space its checkpoints\n"
    "may take (Limit) and the least free space it keeps (Keep free); then the days a\n"
    "checkpoint is kept from a discard for the space limit, and whether the library asks\n"
    "before such a discard. Change them with: tolvane limits.\n";

// Builds the text both commands print. It is the drive table, with each drive's checkpoint space
// taken from the catalogue, followed by the keep days and the discard-question setting. Both
// settings are read fresh from the library, so after the dialog they show what it stored.
std::string LimitsText(Session& session) {
  std::string text = DriveTable(session.machine, SpaceOf(Checkpoints()));
  const std::int32_t days = CFX_GetKeepDays();
  // Only exactly 1 is singular, so 0 prints "0 days" and 1 prints "1 day".
  text += "\nCheckpoints younger than " + std::to_string(days) + (days == 1 ? " day" : " days") +
          " are kept from a discard for the space limit.\n";
  // Any non-zero value counts as asking.
  text += CFX_GetDiscardWarning() != 0
              ? "The library asks before it discards checkpoints for a limit.\n"
              : "The library discards checkpoints for a limit without asking.\n";
  return text;
}

int RunShow(Session& session) {
  Say(LimitsText(session));
  return kExitSuccess;
}

int RunDialog(Session& session) {
  // The dialog needs someone to answer it; without one the command ends through NobodyToAsk before
  // the library is called.
  if (!session.answers.CanAsk()) return NobodyToAsk(session.line);
  // Taken before the dialog opens, so that Said can report error-log lines the library writes
  // while the dialog runs.
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  const std::int32_t result =
      CFX_ChangeLimits(CFX_ALL_DRIVES, 0xFFFFFFFFu, session.library.window().cfx(), 0);
  // A negative result means the dialog did not run. A result of 1 means changes were stored, and
  // any other non-negative result is reported as nothing changed.
  if (result < 0) return Fail(session.line, kExitFailure, "the limits dialog cannot be shown");
  Say(std::string(result == 1 ? "Stored the new limits.\n" : "No limit was changed.\n") +
      LimitsText(session));
  // A limit that cannot be written to cpc.ini is only logged by the library.
  if (const std::string said = log.Said(); !said.empty()) {
    // The limits are shown first, but the run still fails, because the log says some of them were
    // not stored.
    return Fail(session.line, kExitFailure, "not everything was stored:\n" + said);
  }
  return kExitSuccess;
}

}  // namespace

Command LimitsCommand() {
  Command command;
  command.syntax = {
      "limits", "limits", "set the drives' space limits and the days to keep", kDialogHelp, {}};
  command.check = &NoOperands;
  // With this flag, main takes the checkpoint lock before the library starts and keeps it until
  // the library has ended.
  command.changes = true;
  command.run = &RunDialog;
  return command;
}

Command LimitsShowCommand() {
  Command command;
  command.syntax = {"limits show",
                    "limits show",
                    "the space limits, the days to keep and the discard question",
                    kShowHelp,
                    {}};
  command.check = &NoOperands;
  // Without the changes flag, showing the limits runs without the checkpoint lock.
  command.run = &RunShow;
  return command;
}

}  // namespace tolvane
