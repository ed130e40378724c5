// tolvane restore N: prepares a restore of the machine to checkpoint N, as the product's front
// ends do, and says what the machine's next start runs.
#include "cfx.h"
#include "frontend/catalogue.h"
#include "frontend/commands.h"
#include "frontend/floppy_drive.h"
#include "frontend/held_interrupts.h"
#include "frontend/printable.h"
#include "platform/files.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane restore N [--verify]\n"
    "\n"
    "Prepares a restore of the whole machine to checkpoint N, in the library's boxes: it asks\n"
    "to be sure, checks every monitored drive for errors and validates the checkpoints on the\n"
    "way from the current one to N (the \"Check Disk\" dialog with its bar; a drive in error\n"
    "offers ScanDisk), writes the files the restore program CRESTORE runs from at the next\n"
    "start (the first line of AUTOEXEC.BAT, CRESTORE.CMD in the install folder), and asks to\n"
    "restart. Drive A: must be empty. It says what the restart runs, and the machine then\n"
    "restarts (as with: tolvane machine restart): its start runs AUTOEXEC.BAT, whose first\n"
    "line starts the restore program. Rolling the drives back is that program's work, which\n"
    "this machine's restore program does not do yet: the drives stay as they are.\n"
    "\n"
    "  --verify   the restore program checks what it restored (its switch -v)\n"
    "\n"
    "The library locks the monitored drives meanwhile; tolvane holds the machine's lock on its\n"
    "checkpoints (waiting, while another tolvane holds it, until Ctrl-C). Once the\n"
    "preparation began, Ctrl-C is held until it ends, so that no file is left half written;\n"
    "answer No or Cancel in its boxes to stop it.\n";

std::string Check(const CommandLine& line) {
  // Exactly one operand, and it must parse as a checkpoint number; Run relies on this when it
  // dereferences the parse.
  if (line.operands.size() != 1) return "needs the number of the checkpoint to restore to";
  if (!ParseCheckpointNumber(line.operands[0])) {
    return "\"" + line.operands[0] + "\" is not a checkpoint number";
  }
  return "";
}

/// The files a restore hands over, as they are at one moment (nullopt: missing).
struct HandOver {
  std::optional<std::string> prepared;  ///< CRESTORE.CMX, the command line being prepared
  std::optional<std::string> command;   ///< CRESTORE.CMD, the command line of the next start
  std::optional<std::string> autoexec;  ///< AUTOEXEC.BAT of the boot drive
  std::optional<std::string> stub;      ///< AUTOEXEC.KR in the boot drive's checkpoint root

  bool operator==(const HandOver&) const = default;
};

struct HandOverPaths {
  std::string prepared, command, autoexec, stub;
};

HandOverPaths PathsOf(Session& session) {
  const std::string install = InstallFolder();
  // The boot drive is the first character of cpc.ini's bootDrive, or C when that value is missing;
  // the stub sits under that drive's copy of RootDir.
  const std::string boot = CpcIniValue(session.machine, "bootDrive", "C").substr(0, 1);
  return {install + "\\CRESTORE.CMX", install + "\\CRESTORE.CMD", boot + ":\\AUTOEXEC.BAT",
          boot + session.product.rootDir.substr(1) + "\\CPS\\AUTOEXEC.KR"};
}

HandOver Read(plat::Machine& machine, const HandOverPaths& paths) {
  // Any read failure counts as the file being missing.
  const auto read = [&](const std::string& path) -> std::optional<std::string> {
    std::string text;
    if (plat::ReadWholeFile(machine.files(), path, text) != plat::err::kSuccess) {
      return std::nullopt;
    }
    return text;
  };
  return {read(paths.prepared), read(paths.command), read(paths.autoexec), read(paths.stub)};
}

/// The first line of a text, without its line end.
std::string FirstLine(const std::string& text) {
  // With no line end, find_first_of gives npos and the whole text is kept.
  return text.substr(0, text.find_first_of("\r\n"));
}

/// What was written, file by file.
std::string Written(const HandOverPaths& paths, const HandOver& before, const HandOver& after) {
  std::string text;
  const auto add = [&](const std::string& path, const std::optional<std::string>& was,
                       const std::optional<std::string>& is, const std::string& what) {
    // Files that are unchanged or now missing are left out, so only what the preparation wrote is
    // listed.
    if (was == is || !is) return;
    text += "  " + path + ": " + what + "\n    " + Printable(FirstLine(*is)) + "\n";
  };
  add(paths.autoexec, before.autoexec, after.autoexec, "its first line starts the restore program");
  add(paths.command, before.command, after.command, "the restore program's command line");
  add(paths.prepared, before.prepared, after.prepared,
      "the command line, not yet CRESTORE.CMD: the restore program finds no command");
  add(paths.stub, before.stub, after.stub, "the line again, beside MSDOS.KR and CONFIG.KR");
  return text;
}

int Run(Session& session) {
  const CommandLine& line = session.line;
  const std::int32_t target = *ParseCheckpointNumber(line.operands[0]);
  // These checks run before anything is written: the target exists, drive A: is empty, a user can
  // answer the library's boxes, and no Ctrl-C is pending.
  if (FindByNumber(Checkpoints(), target) == nullptr) {
    return Fail(line, kExitUsage,
                "there is no checkpoint " + line.operands[0] + " (see: tolvane list)");
  }
  if (HasDisk(session.machine, 'A')) {
    return Fail(line, kExitUsage,
                "there is a disk in drive A:, and the restart waits until it is out; take it "
                "out first with: tolvane machine eject A:");
  }
  if (!session.answers.CanAsk()) return NobodyToAsk(line);
  if (HeldInterrupts::Pending()) {
    return Fail(line, kExitCancelled, "interrupted before the preparation: nothing was written");
  }

  const HandOverPaths paths = PathsOf(session);
  // A snapshot taken before the library call, so that Written can tell what the call changed.
  const HandOver before = Read(session.machine, paths);
  // A CRESTORE.CMD left by an earlier restore may read as the one this restore would put in
  // place. Its archive bit, cleared meanwhile, tells them apart: the library's is a new file,
  // which has it.
  plat::Files& files = session.machine.files();
  std::uint32_t earlier = 0;
  const bool hadCommand = files.GetAttributes(paths.command, earlier) == plat::err::kSuccess;
  if (hadCommand) files.SetAttributes(paths.command, earlier & ~plat::attr::kArchive);
  // Built before the call so that Said() reports only this preparation's entries.
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  // Covers all drives; --verify sets the last argument to 1.
  CFX_PrepareRestore(session.library.window().cfx(), CFX_ALL_DRIVES, target,
                     line.Has("verify") ? 1 : 0);
  const HandOver after = Read(session.machine, paths);
  std::uint32_t now = 0;
  // A new command file exists and, if one existed before, it carries the archive bit again.
  const bool newCommand = after.command &&
                          files.GetAttributes(paths.command, now) == plat::err::kSuccess &&
                          (!hadCommand || (now & plat::attr::kArchive) != 0);
  // When the library did not replace the file, its original attributes, archive bit included, are
  // put back.
  if (hadCommand && !newCommand) files.SetAttributes(paths.command, earlier);

  // Success needs a new CRESTORE.CMD and no CRESTORE.CMX left over: a leftover CMX means the
  // command line was never moved into place.
  if (newCommand && !after.prepared) {
    std::string text = "The restore to checkpoint " + std::to_string(target) +
                       " is prepared, and the machine was asked to restart. At the restart\n" +
                       paths.autoexec + " runs the restore program first:\n    " +
                       Printable(FirstLine(after.autoexec.value_or(""))) +
                       "\nwith the command line in " + paths.command + ":\n    " +
                       Printable(FirstLine(*after.command)) + "\n";
    if (after.stub) {
      text += "(" + paths.stub + " holds the line too, beside MSDOS.KR and CONFIG.KR.)\n";
    }
    Say(text +
        "This machine's restore program does not roll the drives back yet: they stay as they "
        "are.\n");
#ifndef _WIN32
    // The stand-in machine restarts when a front end carries the request out; Windows restarts
    // by itself at the library's request.
    session.restartAfter = true;
#endif
    return kExitSuccess;
  }
  const std::string written = Written(paths, before, after);
  std::string outcome = written.empty() ? "nothing was written"
                                        : "the files written stay (a later restore writes them "
                                          "again), and no restart was asked for:\n" +
                                              written;
  if (const std::string said = log.Said(); !said.empty()) {
    // An error log entry makes this a failure; when nothing was written the outcome has no
    // trailing line end, so one is added before the log text.
    return Fail(line, kExitFailure,
                "the restore was not prepared; " + outcome + (written.empty() ? "\n" : "") + said);
  }
  // Nothing was written and nothing logged: a failed lock of all drives shows that another program
  // held one, and otherwise the user cancelled.
  if (written.empty() && CFX_LockDrives(CFX_ALL_DRIVES) != 0) {
    CFX_UnlockDrives(CFX_ALL_DRIVES);
    return Fail(line, kExitFailure,
                "the restore was not prepared: a monitored drive is locked by another program "
                "(ScanDisk, Defrag or another tolvane); nothing was written");
  }
  CFX_UnlockDrives(CFX_ALL_DRIVES);
  // The text from Written ends in a line break that the message does not need.
  if (outcome.ends_with('\n')) outcome.pop_back();
  return Fail(line, kExitCancelled, "cancelled: " + outcome);
}

}  // namespace

Command RestoreCommand() {
  Command command;
  command.syntax = {"restore",
                    "restore N",
                    "restore the machine to checkpoint N (at its restart)",
                    kHelp,
                    {{"verify", 0, false}}};
  // check validates the operands before run is called; changes and holdsInterrupts mark the
  // command as one that alters the machine and holds Ctrl-C, as its help says.
  command.check = &Check;
  command.changes = true;
  command.holdsInterrupts = true;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
