// tolvane: the command-line front end of the checkpoint library. It opens a machine (the demo
// machine when none is named), puts someone in front of it to answer questions, starts the
// library as the product's front ends do and runs one command. `tolvane --help` tells more.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frontend/checkpoints_lock.h"
#include "frontend/commands.h"
#include "frontend/held_interrupts.h"
#include "frontend/help_text.h"
#include "frontend/library_codes.h"
#include "frontend/machine_session.h"

namespace {

using namespace tolvane;

int Run(const std::vector<std::string>& arguments) {
  std::vector<CommandSyntax> syntaxes;
  for (const Command& command : Commands()) syntaxes.push_back(command.syntax);
  std::string error;
  std::optional<CommandLine> parsed = ParseCommandLine(arguments, syntaxes, error);
  if (!parsed) {
    std::fprintf(stderr, "tolvane: %s\nTry: tolvane --help\n", error.c_str());
    return kExitUsage;
  }
  CommandLine& line = *parsed;
  // The parser points into its copy of the syntaxes, which is in the order of the commands.
  const Command* command = nullptr;
  if (line.command != nullptr) {
    command = &Commands()[static_cast<std::size_t>(line.command - syntaxes.data())];
    line.command = &command->syntax;
  }
  if (line.help) {
    Say(command != nullptr ? std::string(command->syntax.help) : ProgramHelp());
    return kExitSuccess;
  }
  if (command == nullptr && !line.operands.empty()) {
    return Fail(line, kExitUsage, "unexpected \"" + line.operands[0] + "\"");
  }
  if (command != nullptr && command->check != nullptr) {
    if (std::string wrong = command->check(line); !wrong.empty()) {
      Fail(line, kExitUsage, wrong);
      std::fprintf(stderr, "Try: tolvane %s --help\n", std::string(command->syntax.name).c_str());
      return kExitUsage;
    }
  }
  // Declared before the machine opens, so that its threads inherit the block, and ended last.
  std::optional<HeldInterrupts> held;
  if (command != nullptr && command->holdsInterrupts) held.emplace();
  if (command != nullptr && command->standalone != nullptr) return command->standalone(line);

  // --speed: the clock runs that many times faster than the host's, to watch the library work.
  std::optional<plat::front_end::RunningClock> running;
  if (auto speed = line.options.find("speed"); speed != line.options.end()) {
    running.emplace();
    running->speed = std::strtod(speed->second.c_str(), nullptr);  // checked by the command
  }
  auto machine = OpenCommandMachine(line.machine, error, nullptr, running ? &*running : nullptr);
  if (!machine) return Fail(line, kExitFailure, error);
  const std::optional<ProductFiles> product = FindProductFiles(*machine, error);
  if (!product) return Fail(line, kExitFailure, error);
  UserAnswers answers(line.answer);
  // Held from before the library starts until after it ended (declared before it).
  std::unique_ptr<plat::MachineLock> changing;
  if (command != nullptr && command->changes) {
    // Waiting for another program changes nothing yet: Ctrl-C may end the wait.
    std::optional<HeldInterrupts::Released> released;
    if (held) released.emplace(*held);
    if (!LockCheckpoints(changing, error)) return Fail(line, kExitFailure, error);
  }
  std::optional<LibrarySession> library;
  library.emplace(command != nullptr && command->windowTitle != nullptr ? command->windowTitle
                                                                        : FrontEndWindow::kTitle);
  if (library->started() != 0) {
    // Nothing the library would do next can be trusted: it numbers and lists checkpoints
    // after the engine's.
    return Fail(line, kExitFailure,
                "the library cannot start: the checkpoint engine reports no checkpoint on this "
                "machine (CFX_Initialize " +
                    DescribeCode(library->started()) +
                    "): its state, engine.ini in the machine folder, is missing, cannot be read "
                    "or holds no checkpoint");
  }
  Session session{line, *machine, *product, answers, *library, ErrorLogAtStart(*machine, *product)};
  answers.Begin(command != nullptr && command->firstAnswers != nullptr
                    ? command->firstAnswers(session)
                    : std::string());
  const int code = command != nullptr ? command->run(session) : RunOverview(session);
  if (!session.restartAfter) return code;
  // The machine restarts as Windows would: the library ends first, as every program does, and
  // the process gives back its hold on the checkpoints.
  library.reset();
  changing.reset();
  return RestartMachine(line, code);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return Run(arguments);
}
