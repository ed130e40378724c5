// The stand-in programs that run when the machine starts a program file: the command
// interpreter, CCBOOTDR, SCANDSKW, FORMAT, SYS and CRESTORE, and, for any other program file, a
// program that only ends with the exit code its machine.ini section gives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::standin {

class Machine;

/// One run of a program.
struct ProgramRun {
  Machine& machine;
  std::string name;       ///< file name without extension, upper case: "COMMAND", "CCBOOTDR"
  std::string path;       ///< DOS path of the program file
  std::string arguments;  ///< the command line after the program, as given
  std::string input;      ///< standard input (from a `<` redirection)
  std::string output;     ///< standard output, written to a `>` redirection at the end
};

using ProgramBody = std::function<std::uint32_t(ProgramRun& run)>;

/// The behaviour of a program by name; a program without one ends at once with the `exit`
/// value of its `[program NAME]` section (0 when absent).
ProgramBody FindProgram(std::string_view name);

/// The `exit` value of `[program NAME]` in machine.ini, or `fallback`.
std::uint32_t ConfiguredExitCode(Machine& machine, std::string_view name,
                                 std::uint32_t fallback = 0);

/// Finds a program file as DOS does: a name with an extension must exist as given; one without
/// is tried with .COM, .EXE and .BAT in that order; a name without a folder is looked for in the
/// Windows folder and its COMMAND subfolder. Empty when there is none.
std::string FindProgramFile(Machine& machine, std::string_view name);

/// The batch lines one command line runs at most: what stops a batch file that loops for ever.
inline constexpr int kMaxBatchLines = 100'000;

/// The letter of the drive the machine boots from: `boot` of `[program CCBOOTDR]`, C when absent.
char BootDriveLetter(Machine& machine);

/// Runs one command line as the command interpreter does when it is typed at its prompt: a
/// program and its arguments, a batch file's lines one by one, or one of the interpreter's own
/// commands, with `<` and `>` redirections to machine files. Returns the program's exit code
/// (1 with "Bad command or file name" when the program is missing), 0 for a batch file run to
/// its end, and the errorlevel as it was (0) after an interpreter's own command.
/// A batch file named in a batch file takes its place. The batch lines run stop after
/// `maxBatchLines` in all (a `goto` loop, batch files that start each other).
/// `programsRun`, when given, receives one line per program started ("<file> <arguments>: exit
/// <code>", or "<name>: Bad command or file name").
std::uint32_t RunCommand(Machine& machine, std::string_view commandLine, std::string& output,
                         std::vector<std::string>* programsRun = nullptr,
                         int maxBatchLines = kMaxBatchLines);

// The programs, one file each.
std::uint32_t RunCommandInterpreter(ProgramRun& run);
std::uint32_t RunBootDriveReporter(ProgramRun& run);
std::uint32_t RunDiskScanner(ProgramRun& run);
std::uint32_t RunFormat(ProgramRun& run);
std::uint32_t RunSys(ProgramRun& run);
std::uint32_t RunRestoreProgram(ProgramRun& run);

}  // namespace plat::standin
