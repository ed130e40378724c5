// tolvane machine restart: the machine restarts, and its start runs AUTOEXEC.BAT; `tolvane
// restore N` restarts it the same way once the library asked for the restart.
#include "frontend/commands.h"
#include "frontend/machine_session.h"
#include "frontend/printable.h"
#include "platform/front_end.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane machine restart\n"
    "\n"
    "Restarts the machine, as its power button would: the start runs AUTOEXEC.BAT from the\n"
    "root of the boot drive through COMMAND.COM, which starts the restore program CRESTORE\n"
    "when a prepared restore put its line first (tolvane restore N restarts the machine this\n"
    "way itself). It shows what AUTOEXEC.BAT wrote and the programs it started, and logs them\n"
    "in log/restarts.log of the machine folder. A restart ends every program of the machine,\n"
    "so it is refused while another program has the machine open (another tolvane, such as\n"
    "tolvane tray): close it first.\n";

// Opens the machine only to fail early when there is none, or to make the demo machine; the
// restart itself goes through the platform.
int Run(const CommandLine& line) {
  std::string error;
  auto machine = OpenCommandMachine(line.machine, error);
  if (!machine) return Fail(line, kExitFailure, error);
  return RestartMachine(line, kExitSuccess);
}

}  // namespace

// Main also calls this after a command asks for a restart. `code` is returned whenever the restart
// itself succeeds, so the calling command's own exit code passes through.
int RestartMachine(const CommandLine& line, int code) {
  plat::front_end::RestartReport report;
  std::string error;
  if (!plat::front_end::RestartMachine(report, error)) {
    return Fail(line, kExitFailure,
                "the machine did not restart: " + error + "; then: tolvane machine restart");
  }
  // A missing AUTOEXEC.BAT still counts as a successful restart.
  if (!report.autoexecFound) {
    Say("The machine restarted; there is no " + report.autoexec + ", so nothing ran.\n");
    return code;
  }
  std::string text = "The machine restarted and ran " + report.autoexec + ".\n";
  // DOS output is shown only when AUTOEXEC.BAT wrote something.
  if (!report.output.empty()) text += DosOutput(report.output);
  for (const std::string& program : report.programs) {
    // Program names come from the machine and may hold any byte, so they go through Printable.
    text += "It started " + Printable(program) + "\n";
  }
  Say(text);
  return code;
}

Command MachineRestartCommand() {
  Command command;
  command.syntax = {"machine restart",
                    "machine restart",
                    "restart the machine: its start runs AUTOEXEC.BAT",
                    kHelp,
                    {}};
  command.check = &NoOperands;
  // A standalone command, so no library session is open when the machine restarts.
  command.standalone = &Run;
  return command;
}

}  // namespace tolvane
