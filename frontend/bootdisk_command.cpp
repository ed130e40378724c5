// tolvane bootdisk, bootdisk remind: the Emergency Boot Disk, from which the restore program runs
// when Windows no longer starts, made in the machine's floppy drive.
#include "cfx.h"
#include "frontend/commands.h"
#include "frontend/floppy_drive.h"

namespace tolvane {

namespace {

constexpr std::string_view kMakeHelp =
    "usage: tolvane bootdisk\n"
    "\n"
    "Makes the Emergency Boot Disk in the machine's floppy drive (A: unless cpc.ini names\n"
    "another as bootFloppyDrive) in the library's dialog: \"Create Disk\" formats the disk in\n"
    "the drive, makes it bootable, writes its AUTOEXEC.BAT and copies the restore program; a\n"
    "failure is named in a box that offers to try again; \"Done\" ends. Everything on the disk\n"
    "is erased. Put a disk in first with: tolvane machine insert A:\n";

constexpr std::string_view kRemindHelp =
    "usage: tolvane bootdisk remind\n"
    "\n"
    "Shows the library's reminder to make an Emergency Boot Disk, as the product shows it at\n"
    "start: \"Create Disk\" goes on as tolvane bootdisk; \"Cancel\" reminds again later;\n"
    "\"Apply\" with the box \"Don't remind me...\" ticked ends the reminders. Once a disk was\n"
    "made, or the reminders were turned off, nothing is shown.\n";

std::string DriveOf(char letter) {
  return std::string(1, letter) + ":";
}

bool Flag(Session& session, const char* key) {
  return CpcIniValue(session.machine, key, "0").starts_with('1');
}

/// The line that closes the boot disk dialog with "Done" once the disk is made: under --yes
/// its default button, hidden by then, would press nothing.
std::string FirstAnswers(Session& session) {
  return session.answers.who() == Answerer::kYes ? "successfully created => press Done\n" : "";
}

/// After the boot disk dialog gave `made` (CFX_CreateBootDisk's result): what became of it.
/// `madeBefore` tells whether cpc.ini marked a disk made before the dialog.
int BootDiskOutcome(Session& session, const ErrorLogLines& log, std::int32_t made,
                    bool madeBefore) {
  const char floppy = BootFloppyLetter(session.machine);
  // A disk made and the dialog closed otherwise than with "Done" is made all the same.
  if (made == 1 || (!madeBefore && Flag(session, "emergencyDiskCreated"))) {
    std::string text = "Made the Emergency Boot Disk in drive " + DriveOf(floppy) + ".\n";
    if (HasDisk(session.machine, floppy)) {
      text += "It is still in the drive; take it out with: tolvane machine eject " +
              DriveOf(floppy) + "\n";
    }
    Say(text);
    return kExitSuccess;
  }
  if (made < 0) return Fail(session.line, kExitFailure, "the boot disk dialog cannot be shown");
  if (const std::string said = log.Said(); !said.empty()) {
    return Fail(session.line, kExitFailure, "no boot disk was made:\n" + said);
  }
  return Fail(session.line, kExitCancelled, "cancelled: no boot disk was made");
}

int RunMake(Session& session) {
  const char floppy = BootFloppyLetter(session.machine);
  if (!HasDisk(session.machine, floppy)) {
    return Fail(session.line, kExitUsage,
                "there is no disk in drive " + DriveOf(floppy) +
                    "; put one in with: tolvane machine insert " + DriveOf(floppy));
  }
  if (!session.answers.CanAsk()) return NobodyToAsk(session.line);
  const bool madeBefore = Flag(session, "emergencyDiskCreated");
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  return BootDiskOutcome(session, log, CFX_CreateBootDisk(session.library.window().cfx(), nullptr),
                         madeBefore);
}

int RunRemind(Session& session) {
  if (Flag(session, "emergencyDiskCreated")) {
    Say("Nothing to remind: an Emergency Boot Disk was made already.\n");
    return kExitSuccess;
  }
  if (Flag(session, "noEmergencyDiskWarning")) {
    Say("Nothing to remind: the reminders were turned off. Make a disk with: tolvane bootdisk\n");
    return kExitSuccess;
  }
  if (!session.answers.CanAsk()) return NobodyToAsk(session.line);
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  const std::int32_t result = CFX_DoEmergencyDiskWarning(session.library.window().cfx());
  switch (result) {
    case 2:
      return Fail(session.line, kExitCancelled, "cancelled: you will be reminded again");
    case 3:
      Say(Flag(session, "noEmergencyDiskWarning")
              ? "You will not be reminded again. Make a disk with: tolvane bootdisk\n"
              : "You will be reminded again.\n");
      return kExitSuccess;
    case -1:
      return Fail(session.line, kExitFailure, "the reminder cannot be shown");
    default:
      // "Create Disk": what the boot disk dialog that followed gave.
      return BootDiskOutcome(session, log, result, false);
  }
}

}  // namespace

Command BootDiskCommand() {
  Command command;
  command.syntax = {
      "bootdisk", "bootdisk", "make the Emergency Boot Disk in the floppy drive", kMakeHelp, {}};
  command.check = &NoOperands;
  command.firstAnswers = &FirstAnswers;
  command.run = &RunMake;
  return command;
}

Command BootDiskRemindCommand() {
  Command command;
  command.syntax = {"bootdisk remind",
                    "bootdisk remind",
                    "the reminder to make an Emergency Boot Disk",
                    kRemindHelp,
                    {}};
  command.check = &NoOperands;
  command.firstAnswers = &FirstAnswers;
  command.run = &RunRemind;
  return command;
}

}  // namespace tolvane
