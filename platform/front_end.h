// The machine's front-end API: what a program that a person runs (tolvane) needs of the
// machine beyond the calls of platform/machine.h. It opens a machine and puts someone in front
// of it to answer its dialogs and message boxes: lines of a UI script, or the person at the
// terminal. A front end makes its own windows through Machine::ui() like any program
// (RegisterClass, CreateWindowEx), so that the library and other programs find them by title.
// docs/machine.md, section 13, is the contract.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exported.h"
#include "platform/machine.h"

namespace plat::front_end {

/// Opens the machine in the host folder `folder` (which holds machine.ini) and makes it the
/// process's current machine; the calling thread becomes a thread of the machine. Destroying
/// it closes the machine: every wait of it ends and every thread it started is joined. Null,
/// with `error` set, when the folder holds no valid machine.ini or another machine is current.
TV_PLATFORM_API std::unique_ptr<Machine> OpenMachine(const std::string& folder, std::string& error);

/// A running clock (docs/machine.md, section 5) for a machine that is to be watched working:
/// `speed` machine seconds per host second, above 0 and at most 1000000, from `startUtc`, or,
/// without it, from where the machine's clock would start (its [system] clock, else the host's
/// time now).
struct RunningClock {
  std::optional<FileTime> startUtc;
  double speed = 1;
};
/// OpenMachine with the machine's clock running as `clock` says, whatever machine.ini's
/// [system] clock and speed say (the file is not changed). Null, with `error` set, also for a
/// speed out of range.
TV_PLATFORM_API std::unique_ptr<Machine> OpenMachine(const std::string& folder,
                                                     const RunningClock& clock, std::string& error);

/// True when `rule` is a time-zone rule the machine reads as `timezone` in machine.ini (a
/// POSIX TZ rule); false, with `error` saying why, when it is not.
TV_PLATFORM_API bool CheckTimeZoneRule(std::string_view rule, std::string& error);

/// Adds lines of UI script (docs/machine.md, section 9) to the scripted user of the current
/// machine, after the lines it has (those of TOLVANE_UI_SCRIPT come first). False, with
/// `error` naming the first bad line and nothing added, when a line cannot be read; false
/// without a current machine.
TV_PLATFORM_API bool AddScriptLines(std::string_view lines, std::string& error);
/// The lines of the current machine's scripted user that no box has used so far, as written.
TV_PLATFORM_API std::vector<std::string> UnusedScriptLines();

/// Takes the machine lock `name` (section 5, "Machine locks") of the current machine, waiting
/// while another handle of this or another process holds it (a millisecond of machine time
/// between attempts). kSuccess; kSharingViolation when the machine closes meanwhile; another
/// error of Threads::TryMachineLock as it gives it; kInvalidHandle without a current machine.
TV_PLATFORM_API Error WaitForMachineLock(std::string_view name, std::unique_ptr<MachineLock>& lock);

/// Puts a disk into removable or CD-ROM drive `letter` ('A' to 'Z', either case) of the current
/// machine, or takes it out (`present` false), as a person at the machine would: `media` of the
/// drive's section in machine.ini, kept for the processes that open the machine later. True when
/// the drive holds, or is left without, a disk (also when it did already); false, with `error`
/// saying why, without a current machine, for a letter that names no drive or a drive that is
/// neither removable nor a CD-ROM drive, or when machine.ini cannot be written.
TV_PLATFORM_API bool ChangeDisk(char letter, bool present, std::string& error);

/// Runs one command line of the machine's command interpreter (COMMAND.COM) on the current
/// machine, as typed at its prompt (docs/machine.md, section 6): a program, a batch file or one
/// of the interpreter's own commands, with `<` and `>` redirections. `output` receives what it
/// wrote (lines end in CR LF), `exitCode` the exit code it ended with. False, with `error` set,
/// without a current machine.
TV_PLATFORM_API bool RunDosCommand(std::string_view line, std::string& output,
                                   std::uint32_t& exitCode, std::string& error);

/// What a restart of the machine ran.
struct RestartReport {
  std::string autoexec;               ///< the batch file the start runs: "C:\AUTOEXEC.BAT"
  bool autoexecFound = false;         ///< it was there, and ran
  std::string output;                 ///< what it wrote (lines end in CR LF)
  std::vector<std::string> programs;  ///< the programs it started: "<file> <arguments>: exit N"
};
/// Restarts the current machine (docs/machine.md, section 6, "Restarts"): AUTOEXEC.BAT of the
/// boot drive's root runs through the command interpreter, and log/restarts.log tells what ran.
/// False, with `error` set and nothing run, without a current machine or while another process
/// has the machine open.
TV_PLATFORM_API bool RestartMachine(RestartReport& report, std::string& error);

/// True when the process has a terminal for the terminal user: standard input and output are
/// both terminals, and TERM names one that moves its cursor (not "dumb").
TV_PLATFORM_API bool TerminalAvailable();
/// Makes the terminal user the user in front of the current machine. False, and nothing
/// changes, without a terminal or without a current machine.
TV_PLATFORM_API bool InstallTerminalUser();
/// Gives the current machine back to the scripted user and the terminal back as it was.
TV_PLATFORM_API void RemoveTerminalUser();

/// A front end's own view at the terminal user's terminal (docs/machine.md, section 9): `view`
/// shown from the top of the screen with the machine's open modeless windows under it and a
/// line for the front end's commands at the foot, while no dialog or message box has the
/// terminal (one that opens covers it until it closes). Nothing without the terminal user.
TV_PLATFORM_API void ShowTerminalView(std::string_view view);
/// What the person typed at the view since the last look.
enum class TerminalLine { kNothing, kLine, kEnded };
/// Takes the keys typed at the view, without waiting, and draws it again: Ctrl-O presses OK of
/// the newest modeless window shown, through its thread's messages; the other keys edit the
/// line at the foot of the screen. kLine, with the line in `line`, when Enter ended one;
/// kEnded once the terminal's input has ended; else kNothing (also while a box has the
/// terminal, whose keys they are, and without a view).
TV_PLATFORM_API TerminalLine ReadTerminalLine(std::string& line);
/// Takes the view away: the terminal back as it was (once no box has it).
TV_PLATFORM_API void EndTerminalView();
/// The current machine's open modeless windows drawn as the terminal user draws them, one
/// under the other, each line ending in a line end; empty without any (or without a machine).
/// For a front end without a terminal, which prints them.
TV_PLATFORM_API std::string ModelessWindowsText();

}  // namespace plat::front_end
