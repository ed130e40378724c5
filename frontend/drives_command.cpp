// tolvane drives: the drives fit for checkpoints with their size, free space, the space the
// checkpoints take and the two limits.
#include "frontend/catalogue.h"
#include "frontend/commands.h"
#include "frontend/drive_table.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane drives\n"
    "\n"
    "The fixed drives fit for checkpoints, and the monitored ones:\n"
    "  Size, Free     the drive's size and free space\n"
    "  Checkpoints    the space the checkpoints take on the drive\n"
    "  Limit          the most space checkpoints may take there\n"
    "  Keep free      the least free space the drive keeps; below it old checkpoints go\n"
    "  Monitored      whether checkpoints record the drive\n";

int Run(Session& session) {
  Say(DriveTable(session.machine, SpaceOf(Checkpoints())));
  return kExitSuccess;
}

}  // namespace

Command DrivesCommand() {
  Command command;
  command.syntax = {
      "drives", "drives", "the drives, their free space, limits and checkpoint space", kHelp, {}};
  command.check = &NoOperands;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
