// tolvane's command line: arguments separated by NUL bytes, read against its commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/command_line.h"
#include "frontend/commands.h"

// Splits the input at every NUL byte into arguments, so "a\0b" gives {"a", "b"} and empty input
// gives one empty argument. The syntaxes of all commands are gathered once per process. A parse
// that fails without filling in an error message aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  static const std::vector<tolvane::CommandSyntax> syntaxes = [] {
    std::vector<tolvane::CommandSyntax> all;
    for (const tolvane::Command& command : tolvane::Commands()) all.push_back(command.syntax);
    return all;
  }();
  std::string error;
  const auto line = tolvane::ParseCommandLine(arguments, syntaxes, error);
  if (!line && error.empty()) std::abort();
  return 0;
}
