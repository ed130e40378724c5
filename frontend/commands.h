// The commands of `tolvane`, one file each, and what they share: the session a command runs in
// and how it reports.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/command_line.h"
#include "frontend/exit_codes.h"
#include "frontend/library_session.h"
#include "frontend/product_files.h"
#include "frontend/user_answers.h"
#include "platform/machine.h"

namespace tolvane {

/// What a command runs with: its command line, the machine with the product's folders on it,
/// who answers, the library.
struct Session {
  const CommandLine& line;
  plat::Machine& machine;
  const ProductFiles& product;
  UserAnswers& answers;
  LibrarySession& library;
  /// The library's error log as it was once the library had started (ErrorLogLines).
  std::string errorLogAtStart;
  /// Set by a command after which the machine restarts, once the library has ended.
  bool restartAfter = false;
};

struct Command {
  CommandSyntax syntax;
  /// Checks operands and options before anything is opened: empty, or what is wrong.
  std::string (*check)(const CommandLine& line) = nullptr;
  /// True when the command may change checkpoints: it runs holding the machine-wide lock
  /// "checkpoints" (checkpoints_lock.h).
  bool changes = false;
  /// Script lines of the command's own that answer before those of --yes, --no or nobody
  /// (user_answers.h), made once the library started; null for none.
  std::string (*firstAnswers)(Session& session) = nullptr;
  /// True when Ctrl-C, SIGTERM and SIGHUP must wait until the command ends (held_interrupts.h).
  bool holdsInterrupts = false;
  /// The title of the front end's window, when the command stands for a product program whose
  /// window the library looks for by title; null for FrontEndWindow::kTitle.
  const char* windowTitle = nullptr;
  /// Runs on the open machine with the library started. Null for a command that opens
  /// nothing itself (`machine init` runs through `standalone`).
  int (*run)(Session& session) = nullptr;
  /// A command that needs neither an open machine nor the library.
  int (*standalone)(const CommandLine& line) = nullptr;
};

/// Every command, in the order of the help text.
const std::vector<Command>& Commands();

/// The drives and the catalogue: what `tolvane` shows without a command.
int RunOverview(Session& session);

Command ListCommand();
Command CreateCommand();
Command DeleteCommand();
Command DiscardCommand();
Command DrivesCommand();
Command DrivesMonitorCommand();
Command MachineInitCommand();
Command MachineInsertCommand();
Command MachineEjectCommand();
Command ScheduleCommand();
Command ScheduleSetCommand();
Command ScheduleOffCommand();
Command LimitsCommand();
Command LimitsShowCommand();
Command ExcludeCommand();
Command ExcludeAddCommand();
Command ExcludeRemoveCommand();
Command RestoreCommand();
Command BootDiskCommand();
Command BootDiskRemindCommand();
Command InstallCommand();
Command UninstallCommand();
Command TrayCommand();
Command DosCommand();
Command MachineRestartCommand();

/// What a line of the machine's command interpreter wrote, as the terminal gets it: its lines
/// (which end in CR LF) ended by a line feed, each made printable.
std::string DosOutput(std::string_view output);

/// Restarts the open machine and says what its start ran; `code` when it restarted, else
/// kExitFailure after saying why.
int RestartMachine(const CommandLine& line, int code);

/// The check of a command that takes no operands.
std::string NoOperands(const CommandLine& line);

/// Writes "tolvane <command>: <message>" to standard error and returns `code`.
int Fail(const CommandLine& line, int code, const std::string& message);

/// Fails with kExitUsage: the command must ask, and nobody can answer. Commands say first what
/// is wrong with what they were asked to do, then this.
int NobodyToAsk(const CommandLine& line);

/// Writes text to standard output at once (before a box may take the terminal).
void Say(const std::string& text);

}  // namespace tolvane
