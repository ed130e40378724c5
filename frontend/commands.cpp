/*
 * Holds the table of every command and the reporting helpers that the commands share.
 */
#include "frontend/commands.h"

namespace tolvane {

const std::vector<Command>& Commands() {
  // The table is built on the first call and lives for the rest of the program.
  static const std::vector<Command> commands = {
      ListCommand(),         CreateCommand(),         DeleteCommand(),
      DiscardCommand(),      DrivesCommand(),         DrivesMonitorCommand(),
      ScheduleCommand(),     ScheduleSetCommand(),    ScheduleOffCommand(),
      LimitsCommand(),       LimitsShowCommand(),     ExcludeCommand(),
      ExcludeAddCommand(),   ExcludeRemoveCommand(),  RestoreCommand(),
      BootDiskCommand(),     BootDiskRemindCommand(), InstallCommand(),
      UninstallCommand(),    MachineInitCommand(),    MachineInsertCommand(),
      MachineEjectCommand(), MachineRestartCommand(), DosCommand(),
      TrayCommand(),
  };
  return commands;
}

std::string NoOperands(const CommandLine& line) {
  // An empty string means the operands are acceptable, as every check function returns.
  return line.operands.empty() ? "" : "takes no operands";
}

int Fail(const CommandLine& line, int code, const std::string& message) {
  std::string prefix = "tolvane";
  // The prefix is "tolvane create: ..." when a command was parsed and "tolvane: ..." otherwise.
  if (line.command != nullptr) prefix += " " + std::string(line.command->name);
  std::fprintf(stderr, "%s: %s\n", prefix.c_str(), message.c_str());
  return code;
}

int NobodyToAsk(const CommandLine& line) {
  return Fail(line, kExitUsage, "this asks a question, and " + UserAnswers::NobodyMessage());
}

void Say(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace tolvane
