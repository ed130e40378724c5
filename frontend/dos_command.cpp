// tolvane dos "COMMAND LINE": one line of the machine's command interpreter, as typed at its
// prompt, so that a person can look at and change the machine's files.
#include "frontend/commands.h"
#include "frontend/machine_session.h"
#include "frontend/printable.h"
#include "platform/front_end.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane dos \"COMMAND LINE\"\n"
    "\n"
    "Runs one line of the machine's COMMAND.COM, as typed at its prompt, and shows what it\n"
    "wrote. The current folder is the root of the boot drive (C:\\). The line is one of:\n"
    "\n"
    "  copy SOURCE [TARGET]      copies files (wildcards; TARGET a folder, a name or a pattern\n"
    "                            such as *.BAK; several files into one file join them)\n"
    "  del PATH, erase PATH      deletes files, not read-only, hidden or system ones; every\n"
    "                            file of a folder only after a Y read from: <FILE\n"
    "  ren PATH NAME             renames files or folders in their folder (wildcards)\n"
    "  type PATH                 shows a file\n"
    "  echo TEXT                 writes TEXT (with > FILE into a file, >> FILE at its end)\n"
    "  md PATH, rd PATH          makes or removes a folder\n"
    "  attrib [+R|-R] [+A|-A] [+S|-S] [+H|-H] [PATH]\n"
    "                            shows or changes attributes\n"
    "  set [NAME=[VALUE]]        shows or sets variables (for this line only)\n"
    "  PROGRAM [ARGUMENTS]       runs a program or a batch file of the machine\n"
    "\n"
    "Any of them may take <FILE (its standard input) and >FILE or >>FILE (its output); quote\n"
    "the line, so that the shell leaves <, > and backslashes alone. The machine's messages are\n"
    "DOS's (\"File not found\", \"Access denied\", \"Bad command or file name\"). The changes go\n"
    "through the machine's files, as any program's do. tolvane ends with 0 when the line ended\n"
    "with exit code 0 (as the interpreter's own commands always do, whatever they wrote), and\n"
    "with 1, saying the code, when a program ended with another one.\n"
    "\n"
    "  tolvane dos \"copy C:\\MY DOCUMENTS\\*.DOC D:\\\"\n"
    "  tolvane dos \"echo hello > D:\\HELLO.TXT\"\n";

// Any operand is accepted here; the interpreter judges the text itself.
std::string Check(const CommandLine& line) {
  if (line.operands.empty()) return "needs the COMMAND LINE to run (quoted)";
  return "";
}

int Run(const CommandLine& line) {
  std::string error;
  auto machine = OpenCommandMachine(line.machine, error);
  if (!machine) return Fail(line, kExitFailure, error);
  std::string text;
  // Operands are joined with single spaces, so a line the shell split apart comes back together,
  // though runs of spaces shrink to one.
  for (const std::string& operand : line.operands) text += (text.empty() ? "" : " ") + operand;
  std::string output;
  std::uint32_t code = 0;
  // False means the line could not be run at all. A program's own nonzero exit code comes back in
  // `code` instead.
  if (!plat::front_end::RunDosCommand(text, output, code, error)) {
    return Fail(line, kExitFailure, error);
  }
  // Output is shown before the exit code is judged, so a failing program's messages still appear.
  Say(DosOutput(output));
  if (code != 0) {
    return Fail(line, kExitFailure, "the line ended with exit code " + std::to_string(code));
  }
  return kExitSuccess;
}

}  // namespace

// Each line loses one trailing CR and passes through Printable. For "A\r\nB" the loop yields
// "A\nB", and the final newline is added below.
std::string DosOutput(std::string_view output) {
  std::string text;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    text += Printable(line);
    if (end == std::string_view::npos) break;
    text += '\n';
    output.remove_prefix(end + 1);
  }
  // A text that does not end its last line (type of such a file) ends it at the terminal.
  if (!text.empty() && !text.ends_with('\n')) text += '\n';
  return text;
}

// Sets `standalone` instead of `run`, so Run receives only the command line and opens the machine
// itself.
Command DosCommand() {
  Command command;
  command.syntax = {"dos",
                    "dos \"COMMAND LINE\"",
                    "run a line of the machine's COMMAND.COM (copy, del, type, ...)",
                    kHelp,
                    {}};
  command.check = &Check;
  command.standalone = &Run;
  return command;
}

}  // namespace tolvane
