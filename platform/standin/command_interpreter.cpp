// COMMAND.COM: runs `/c <command line>`: a program with `<` and `>` redirections to machine
// files, or a batch file with the lines the product's batch files use (programs, `md`, `echo`,
// `:label`, `goto`, `if [not] errorlevel [=] N <command>`).
#include <charconv>
#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"

namespace plat::standin {

namespace {

// A batch file that loops for ever (a `goto` back) is stopped after this many lines.
constexpr int kMaxBatchSteps = 100'000;

// Splits off the first word (quotes allowed); the rest keeps its text after one blank.
std::pair<std::string, std::string_view> FirstWord(std::string_view line) {
  line = TrimBlanks(line);
  std::string word;
  std::size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    auto close = line.find('"', 1);
    word = std::string(line.substr(1, close == std::string_view::npos ? close : close - 1));
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '<' &&
           line[i] != '>') {
      ++i;
    }
    word = std::string(line.substr(0, i));
  }
  return {word, TrimBlanks(line.substr(i))};
}

struct Redirected {
  std::string command;  // the line without its redirections
  std::string input;    // file after `<`
  std::string output;   // file after `>`
  bool append = false;  // `>>`
};

Redirected SplitRedirections(std::string_view line) {
  Redirected result;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '<' && c != '>')) {
      result.command += c;
      continue;
    }
    bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
    if (append) ++i;
    auto [file, rest] = FirstWord(line.substr(i + 1));
    (c == '<' ? result.input : result.output) = file;
    if (c == '>') result.append = append;
    i = line.size() - rest.size() - 1;
    result.command += ' ';
  }
  result.command = std::string(TrimBlanks(result.command));
  return result;
}

std::uint32_t ParseNumber(std::string_view text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::uint32_t RunBatch(Machine& machine, const std::string& path, std::string& output);

// Runs one line of a batch file; `jump` receives the label of a `goto`.
std::uint32_t RunBatchLine(Machine& machine, std::string_view line, std::uint32_t errorLevel,
                           std::string& output, std::string& jump) {
  auto [word, rest] = FirstWord(line);
  std::string verb = UpperCase(word);
  if (verb == "GOTO") {
    jump = UpperCase(TrimBlanks(rest));
    if (!jump.empty() && jump[0] == ':') jump.erase(0, 1);
    return errorLevel;
  }
  if (verb == "IF") {
    auto [next, afterNot] = FirstWord(rest);
    bool negate = UpperCase(next) == "NOT";
    std::string_view condition = negate ? afterNot : rest;
    auto [keyword, afterKeyword] = FirstWord(condition);
    if (UpperCase(keyword) != "ERRORLEVEL") return errorLevel;
    std::string_view tail = TrimBlanks(afterKeyword);
    if (!tail.empty() && tail[0] == '=') tail = TrimBlanks(tail.substr(1));
    auto [number, command] = FirstWord(tail);
    bool holds = errorLevel >= ParseNumber(number);
    if (holds != negate) return RunBatchLine(machine, command, errorLevel, output, jump);
    return errorLevel;
  }
  if (verb == "MD" || verb == "MKDIR") {
    machine.files().CreateDirectory(std::string(TrimBlanks(rest)));
    return errorLevel;
  }
  if (verb == "ECHO") {
    output += std::string(rest) + "\r\n";
    return errorLevel;
  }
  if (verb == "REM") return errorLevel;
  return RunCommand(machine, line, output);
}

std::uint32_t RunBatch(Machine& machine, const std::string& path, std::string& output) {
  std::string text;
  if (ReadWholeFile(machine.files(), path, text) != 0) {
    output += "Batch file missing\r\n";
    return 1;
  }
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  std::map<std::string, std::size_t> labels;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = TrimBlanks(lines[i]);
    if (!line.empty() && line[0] == ':') labels.emplace(UpperCase(TrimBlanks(line.substr(1))), i);
  }
  std::uint32_t errorLevel = 0;
  int steps = 0;
  for (std::size_t i = 0; i < lines.size() && steps < kMaxBatchSteps; ++i, ++steps) {
    std::string_view line = TrimBlanks(lines[i]);
    if (!line.empty() && line[0] == '@') line = TrimBlanks(line.substr(1));
    if (line.empty() || line[0] == ':') continue;
    std::string jump;
    errorLevel = RunBatchLine(machine, line, errorLevel, output, jump);
    if (!jump.empty()) {
      auto label = labels.find(jump);
      if (label == labels.end()) {
        output += "Label not found\r\n";
        break;
      }
      i = label->second;
    }
  }
  return errorLevel;
}

}  // namespace

std::uint32_t RunCommand(Machine& machine, std::string_view commandLine, std::string& output) {
  Redirected line = SplitRedirections(commandLine);
  auto [program, arguments] = FirstWord(line.command);
  if (program.empty()) return 0;
  std::string file = FindProgramFile(machine, program);
  if (file.empty()) {
    output += "Bad command or file name\r\n";
    return 1;
  }
  std::string input;
  if (!line.input.empty() && ReadWholeFile(machine.files(), line.input, input) != 0) {
    output += "File not found\r\n";
    return 1;
  }
  std::string programOutput;
  std::uint32_t code = 0;
  std::string name = UpperCase(file.substr(file.find_last_of('\\') + 1));
  std::string extension = name.substr(name.rfind('.'));
  name.erase(name.rfind('.'));
  if (extension == ".BAT") {
    // A batch file run to its end ends with 0, as COMMAND.COM /C ends it: the exit codes of
    // its programs are only the errorlevel its lines test.
    RunBatch(machine, file, programOutput);
  } else {
    ProgramRun run{machine, name, file, std::string(arguments), input, {}};
    ProgramBody body = FindProgram(name);
    code = body ? body(run) : ConfiguredExitCode(machine, name);
    programOutput = std::move(run.output);
  }
  if (line.output.empty()) {
    output += programOutput;
  } else {
    std::string text;
    if (line.append) ReadWholeFile(machine.files(), line.output, text);
    WriteWholeFile(machine.files(), line.output, text + programOutput);
  }
  return code;
}

std::uint32_t RunCommandInterpreter(ProgramRun& run) {
  auto [option, rest] = FirstWord(run.arguments);
  if (UpperCase(option) != "/C") return 0;
  return RunCommand(run.machine, rest, run.output);
}

}  // namespace plat::standin
