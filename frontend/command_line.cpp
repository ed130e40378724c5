/*
 * Parses the command line in one pass. The first non-option word starts a command match, the
 * longest multi-word command name wins, and that command's options join the known ones. Later
 * non-option words become operands. --machine, --yes, --no and --help fill fields of CommandLine,
 * and every other option goes into its map under its long name.
 */
#include "frontend/command_line.h"

namespace tolvane {

namespace {

const OptionSyntax* FindOption(const std::vector<const OptionSyntax*>& known, std::string_view name,
                               char shortName) {
  for (const OptionSyntax* option : known) {
    // When a short name is given, only the short name is compared; otherwise only the long name
    // is.
    if (shortName != 0 ? option->shortName == shortName : option->name == name) return option;
  }
  return nullptr;
}

/// The command whose words start the arguments at `at` (the longest match); null for none.
const CommandSyntax* MatchCommand(const std::vector<std::string>& arguments, std::size_t at,
                                  const std::vector<CommandSyntax>& commands, std::size_t& words) {
  // The first command listed wins a tie, since `words` must grow strictly. The caller passes
  // `words` as 0. Example: for "drives monitor D", "drives" matches 1 word and "drives monitor"
  // matches 2, so the second is chosen with words = 2.
  const CommandSyntax* found = nullptr;
  for (const CommandSyntax& command : commands) {
    std::string_view name = command.name;
    std::size_t count = 0;
    std::size_t i = at;
    bool matches = true;
    while (!name.empty()) {
      // A command name is split into words at single blanks.
      const std::size_t blank = name.find(' ');
      const std::string_view word = name.substr(0, blank);
      if (i >= arguments.size() || arguments[i] != word) {
        matches = false;
        break;
      }
      ++i;
      ++count;
      name = blank == std::string_view::npos ? std::string_view() : name.substr(blank + 1);
    }
    if (matches && count > words) {
      found = &command;
      words = count;
    }
  }
  return found;
}

}  // namespace

const std::vector<OptionSyntax>& GlobalOptions() {
  // The vector is built once and lives for the rest of the program, so the pointers taken below
  // stay valid.
  static const std::vector<OptionSyntax> options = {
      {"machine", 0, true},
      {"yes", 'y', false},
      {"no", 'n', false},
      {"help", 'h', false},
  };
  return options;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            const std::vector<CommandSyntax>& commands,
                                            std::string& error) {
  CommandLine line;
  std::vector<const OptionSyntax*> known;
  // The known options start as the global ones; a command's options are added only once it is
  // matched, so they are unknown before the command word.
  for (const OptionSyntax& option : GlobalOptions()) known.push_back(&option);

  bool optionsEnded = false;
  bool yes = false, no = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // After "--", or for a lone "-", the argument is a word, not an option.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (line.command == nullptr && line.operands.empty()) {
        std::size_t words = 0;
        line.command = MatchCommand(arguments, i, commands, words);
        if (line.command == nullptr) {
          error = "unknown command \"" + argument + "\"";
          for (const CommandSyntax& command : commands) {
            // Example: "machine" alone, with a "machine init" command, gives "\"machine\" needs
            // more: machine init". When several names fit, the last one listed is named.
            if (command.name.starts_with(argument + " ")) {
              error = "\"" + argument + "\" needs more: " + std::string(command.name);
            }
          }
          return std::nullopt;
        }
        for (const OptionSyntax& option : line.command->options) known.push_back(&option);
        // Skips the command's extra words; the loop's ++i then steps past the last of them.
        i += words - 1;
        continue;
      }
      line.operands.push_back(argument);
      continue;
    }
    // An option: --name, --name=value, -x, -x value.
    std::string name;
    std::optional<std::string> value;
    const OptionSyntax* option = nullptr;
    // In "--name=value" the value is split off at the first '='. A short form longer than two
    // characters, such as "-xy", leaves `option` null and is reported as unknown.
    if (argument[1] == '-') {
      name = argument.substr(2);
      if (const std::size_t equals = name.find('='); equals != std::string::npos) {
        value = name.substr(equals + 1);
        name.resize(equals);
      }
      option = FindOption(known, name, 0);
    } else if (argument.size() == 2) {
      option = FindOption(known, {}, argument[1]);
    }
    if (option == nullptr) {
      error = "unknown option \"" + argument + "\"" +
              (line.command != nullptr ? " for " + std::string(line.command->name) : "");
      return std::nullopt;
    }
    // The name becomes the canonical long name, so -y and --yes are handled alike below.
    name = option->name;
    if (option->takesValue && !value) {
      if (i + 1 >= arguments.size()) {
        error = "option --" + name + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken as the value even when it starts with '-'.
      value = arguments[++i];
    } else if (!option->takesValue && value) {
      error = "option --" + name + " takes no value";
      return std::nullopt;
    }
    if (name == "machine") {
      // `value` is always set here, because --machine takes a value and the checks above ensure
      // one.
      if (value->empty()) {
        error = "option --machine needs a folder, not an empty text";
        return std::nullopt;
      }
      line.machine = *value;
    } else if (name == "yes") {
      yes = true;
    } else if (name == "no") {
      no = true;
    } else if (name == "help") {
      line.help = true;
    } else {
      // A repeated option keeps its last value, and an option without a value is stored as an
      // empty string.
      line.options[name] = value.value_or("");
    }
  }
  if (yes && no) {
    error = "--yes and --no cannot be given together";
    return std::nullopt;
  }
  // Both flags at once were refused above, so at most one of them is set here.
  line.answer = yes ? AnswerChoice::kYes : no ? AnswerChoice::kNo : AnswerChoice::kAsk;
  return line;
}

}  // namespace tolvane
