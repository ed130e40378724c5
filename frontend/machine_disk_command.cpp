// tolvane machine insert DRIVE, machine eject DRIVE: a disk put into the machine's floppy drive
// or taken out, as a person at the machine would.
#include "frontend/commands.h"
#include "frontend/machine_session.h"
#include "frontend/units.h"
#include "platform/front_end.h"

namespace tolvane {

namespace {

constexpr std::string_view kInsertHelp =
    "usage: tolvane machine insert DRIVE\n"
    "\n"
    "Puts a disk into the removable drive DRIVE (A, A: or A:\\) of the machine: an empty,\n"
    "formatted floppy, or the disk that was taken out, with what it held. The machine keeps it\n"
    "there for every program until: tolvane machine eject DRIVE. The Emergency Boot Disk needs\n"
    "one in A: (tolvane bootdisk).\n";

constexpr std::string_view kEjectHelp =
    "usage: tolvane machine eject DRIVE\n"
    "\n"
    "Takes the disk out of the removable drive DRIVE (A, A: or A:\\) of the machine; what it\n"
    "holds comes back with it at the next: tolvane machine insert DRIVE. A restore needs\n"
    "drive A: empty (tolvane restore).\n";

// Returns the usage error as text, or empty when the line is fine. Main prints the error and exits
// with the usage code, so Change can rely on exactly one operand that parses as a drive.
std::string CheckDrive(const CommandLine& line) {
  if (line.operands.size() != 1) return "needs one DRIVE (for example: A:)";
  if (!ParseDrive(line.operands[0])) return "\"" + line.operands[0] + "\" is not a drive";
  return "";
}

// Opens the machine first, so a missing or unreadable machine fails with the failure code. A disk
// change that the platform refuses ends with the usage code instead.
int Change(const CommandLine& line, bool present) {
  std::string error;
  auto machine = OpenCommandMachine(line.machine, error);
  if (!machine) return Fail(line, kExitFailure, error);
  // CheckDrive already made ParseDrive succeed, so the optional holds a value here. Only the first
  // character of the name, the letter, reaches ChangeDisk.
  const std::string drive = DriveName(*ParseDrive(line.operands[0]));
  if (!plat::front_end::ChangeDisk(drive[0], present, error)) {
    return Fail(line, kExitUsage, error);
  }
  // Reports the state that was asked for; it is not read back from the drive.
  Say(present ? "A disk is in drive " + drive + ".\n" : "Drive " + drive + " is empty.\n");
  return kExitSuccess;
}

int Insert(const CommandLine& line) {
  return Change(line, true);
}

int Eject(const CommandLine& line) {
  return Change(line, false);
}

}  // namespace

Command MachineInsertCommand() {
  Command command;
  command.syntax = {"machine insert",
                    "machine insert DRIVE",
                    "put a disk into the machine's floppy drive",
                    kInsertHelp,
                    {}};
  command.check = &CheckDrive;
  // A standalone command: main runs it without finding the product, starting the library or taking
  // the checkpoint lock.
  command.standalone = &Insert;
  return command;
}

Command MachineEjectCommand() {
  Command command;
  command.syntax = {"machine eject",
                    "machine eject DRIVE",
                    "take the disk out of the machine's floppy drive",
                    kEjectHelp,
                    {}};
  command.check = &CheckDrive;
  command.standalone = &Eject;
  return command;
}

}  // namespace tolvane
