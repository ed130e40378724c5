// The machine's restart: what a PC does from the moment it goes down to DOS's start, here the
// part the product depends on: COMMAND.COM runs AUTOEXEC.BAT from the root of the boot drive,
// whose first line starts the restore program when a restore was prepared.
#include "platform/standin/restart.h"

#include "platform/files.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"

namespace plat::standin {

bool Restart(Machine& machine, front_end::RestartReport& report, std::string& error) {
  report = {};
  report.autoexec = std::string(1, BootDriveLetter(machine)) + ":\\AUTOEXEC.BAT";
  const Error alone = machine.RunAlone([&] {
    std::uint32_t attributes = 0;
    report.autoexecFound =
        machine.files().GetAttributes(report.autoexec, attributes) == err::kSuccess &&
        (attributes & attr::kDirectory) == 0;
    machine.AppendLog("restarts.log",
                      "restart " + report.autoexec + (report.autoexecFound ? "" : " missing"));
    if (!report.autoexecFound) return;
    RunCommand(machine, report.autoexec, report.output, &report.programs);
    for (const std::string& program : report.programs) {
      machine.AppendLog("restarts.log", "restart ran " + program);
    }
  });
  if (alone == err::kSharingViolation) {
    error = "another program has the machine open: a restart would end it; close it first";
  } else if (alone != err::kSuccess) {
    error = machine.folder() + "/locks/machine.open cannot be opened";
  }
  return alone == err::kSuccess;
}

}  // namespace plat::standin
