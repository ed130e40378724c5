// The command line of `tolvane`: global options, the command (one or two words), the command's
// own options and its operands.
//
//   tolvane [GLOBAL OPTIONS] [COMMAND [OPTIONS] [OPERANDS]]
//
// Global options are accepted before the command and among its own arguments; `--` ends the
// options. An option takes its value from `--name=value` or from the next argument.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

/// One option: its long name ("description"), its short name ('d' or 0) and whether it takes
/// a value.
struct OptionSyntax {
  std::string_view name;
  char shortName = 0;
  bool takesValue = false;
};

/// What a command is: its words ("list", "machine init"), its synopsis and a line for the
/// overview, its help text and its own options.
struct CommandSyntax {
  std::string_view name;
  std::string_view synopsis;
  std::string_view summary;
  std::string_view help;
  std::vector<OptionSyntax> options;
};

/// Who answers the questions that come up: as chosen on the command line.
enum class AnswerChoice { kAsk, kYes, kNo };

struct CommandLine {
  const CommandSyntax* command = nullptr;  ///< null: no command
  std::optional<std::string> machine;      ///< --machine
  AnswerChoice answer = AnswerChoice::kAsk;
  bool help = false;
  /// The command's options by long name (the last value given), and its operands in order.
  std::map<std::string, std::string, std::less<>> options;
  std::vector<std::string> operands;

  bool Has(std::string_view option) const { return options.find(option) != options.end(); }
};

/// The options every command accepts.
const std::vector<OptionSyntax>& GlobalOptions();

/// Reads the arguments after the program name against the commands; nullopt with `error`
/// saying what is wrong when they do not fit.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            const std::vector<CommandSyntax>& commands,
                                            std::string& error);

}  // namespace tolvane
