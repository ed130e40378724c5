// tolvane drives monitor DRIVE...: sets the monitored drives, through a new checkpoint of them.
#include "frontend/ask.h"
#include "frontend/catalogue.h"
#include "frontend/commands.h"
#include "frontend/new_checkpoint.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

// Named turns the operands into a drive set by setting bit n for each drive index n that
// ParseDrive returns. A drive named twice sets the same bit once. An operand ParseDrive rejects
// adds nothing, though Check has refused such a line before Run sees it. For example, if "C:" and
// "d" parse to 2 and 3, the set is 0b1100, which is 12.
constexpr std::string_view kHelp =
    "usage: tolvane drives monitor DRIVE... [-d DESCRIPTION]\n"
    "\n"
    "Makes the drives named (C, C: or C:\\) the monitored ones, as the installer does: a new\n"
    "checkpoint of exactly those drives is taken, and the library records them as the\n"
    "monitored drives. It turns monitoring back on after every drive was dropped, and sets\n"
    "the drives right when the engine took up a wrong drive set. A monitored drive that is\n"
    "not named stops being monitored and its checkpoints go: that is asked first.\n"
    "\n"
    "  -d, --description TEXT   the new checkpoint's description (default: \"Monitoring\"\n"
    "                           and the drives)\n"
    "\n"
    "Like create it holds the library's new-checkpoint mutex, locks the drives and holds the\n"
    "machine's lock on its checkpoints meanwhile.\n";

/// The drives named, as a drive set.
std::uint32_t Named(const CommandLine& line) {
  std::uint32_t drives = 0;
  for (const std::string& operand : line.operands) {
    if (auto drive = ParseDrive(operand)) drives |= 1u << *drive;
  }
  return drives;
}

// An empty result means the line is accepted. Otherwise the text of the first problem found is
// returned: no operands, then the first operand that is not a drive, then whatever
// CheckDescription says of the description.
std::string Check(const CommandLine& line) {
  if (line.operands.empty()) return "needs the drives to monitor (for example: C: D:)";
  for (const std::string& operand : line.operands) {
    if (!ParseDrive(operand)) return "\"" + operand + "\" is not a drive";
  }
  if (auto description = line.options.find("description"); description != line.options.end()) {
    return CheckDescription(description->second);
  }
  return "";
}

// The drive set is built from the line by Named, the same way Run builds it, so the early answers
// and the run see the same drives.
std::string FirstAnswers(Session& session) {
  return KeepSomeDriveLine(session, Named(session.line));
}

int Run(Session& session) {
  const CommandLine& line = session.line;
  const std::uint32_t wanted = Named(line);
  const std::uint32_t fit = CFX_GetFixedDrives();
  // Any named drive outside CFX_GetFixedDrives is refused before any question or checkpoint. For
  // example, wanted C and E against fit C and D leaves only E in wanted & ~fit, so the message
  // names E.
  if ((wanted & ~fit) != 0) {
    return Fail(line, kExitUsage,
                DriveList(wanted & ~fit) +
                    " cannot be monitored: the drives fit for checkpoints "
                    "are " +
                    DriveList(fit));
  }
  const std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  const std::uint32_t monitored = SpaceOf(checkpoints).monitored;
  // These are the drives monitored now but not named. For example, monitored C and D with only C
  // wanted gives D.
  const std::uint32_t dropping = monitored & ~wanted;
  if (dropping != 0) {
    // Dropping drives loses their checkpoints, so when nobody can answer the question the command
    // fails instead of going ahead silently.
    if (!session.answers.CanAsk()) {
      return NobodyToAsk(line);
    }
    // x & (x - 1) clears the lowest set bit, so a result of zero means dropping has exactly one
    // bit. For example, 0b1000 & 0b0111 is 0, which is one drive, while 0b1100 & 0b1011 is 0b1000,
    // which is more than one. The test only matters here, where dropping is nonzero.
    const bool one = (dropping & (dropping - 1)) == 0;
    if (!AskYesNo(session.library.window(),
                  DriveList(dropping) + (one ? " is" : " are") +
                      " monitored now and not named: every checkpoint on " + (one ? "it" : "them") +
                      " goes, and " + (one ? "it is" : "they are") +
                      " no longer monitored. Stop monitoring " + DriveList(dropping) + "?")) {
      return Fail(line, kExitCancelled,
                  "cancelled: the monitored drives stay " + DriveList(monitored));
    }
  }
  // The default description is replaced whole by -d when it is given.
  std::string description = "Monitoring " + DriveList(wanted);
  if (auto given = line.options.find("description"); given != line.options.end()) {
    description = given->second;
  }
  // TakeCheckpoint is given both the new drive set and the one monitored before it.
  return TakeCheckpoint(session, description, wanted, monitored);
}

}  // namespace

Command DrivesMonitorCommand() {
  Command command;
  command.syntax = {"drives monitor",
                    "drives monitor DRIVE...",
                    "monitor these drives (a new checkpoint of them)",
                    kHelp,
                    {{"description", 'd', true}}};
  command.check = &Check;
  command.changes = true;
  command.firstAnswers = &FirstAnswers;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
