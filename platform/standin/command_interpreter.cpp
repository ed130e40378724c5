// COMMAND.COM: runs `/c <command line>`: a program with `<` and `>` redirections to machine
// files, a batch file line by line, or one of the interpreter's own commands (copy, del, ren,
// type, echo, md, rd, attrib, set, rem, goto, if errorlevel). Every change it makes to files goes
// through the machine's file service.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/dos_wildcard.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"

namespace plat::standin {

namespace {

// The environment holds at most this many bytes of NAME=value text.
constexpr std::size_t kMaxEnvironment = 32'768;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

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
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '<' && line[i] != '>') ++i;
    word = std::string(line.substr(0, i));
  }
  return {word, TrimBlanks(line.substr(i))};
}

// The arguments of a command: words separated by blanks, a quoted run kept together without its
// quotes.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < text.size() && (quoted || !IsBlank(text[i])); ++i) {
      if (text[i] == '"') {
        quoted = !quoted;
      } else {
        word += text[i];
      }
    }
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

struct Redirected {
  std::string command;  // the line without its redirections (its trailing blanks kept)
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
    // What follows the redirection stays a word of its own.
    if (!rest.empty() && !result.command.empty() && !IsBlank(result.command.back())) {
      result.command += ' ';
    }
  }
  std::string_view command = result.command;
  while (!command.empty() && IsBlank(command.front())) command.remove_prefix(1);
  result.command = std::string(command);
  return result;
}

// Writes all of the text at the file pointer.
Error WriteAll(File& file, std::string_view text) {
  while (!text.empty()) {
    std::uint32_t written = 0;
    if (Error e = file.Write(text, written)) return e;
    if (written == 0) return err::kDiskFull;
    text.remove_prefix(written);
  }
  return err::kSuccess;
}

std::uint32_t ParseNumber(std::string_view text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The interpreter's own commands.
enum class Internal { kNone, kCopy, kDel, kRen, kType, kEcho, kMd, kRd, kAttrib, kSet, kRem };

// The internal command a line starts with, and the text after its name. A name ends where a
// blank, the end of the line or a character DOS accepts right after a command name comes
// (`echo.`, `md\TEMP`, `copy/y`).
std::pair<Internal, std::string_view> InternalCommand(std::string_view line) {
  static const std::pair<std::string_view, Internal> kCommands[] = {
      {"COPY", Internal::kCopy}, {"DEL", Internal::kDel},    {"ERASE", Internal::kDel},
      {"REN", Internal::kRen},   {"RENAME", Internal::kRen}, {"TYPE", Internal::kType},
      {"ECHO", Internal::kEcho}, {"MD", Internal::kMd},      {"MKDIR", Internal::kMd},
      {"RD", Internal::kRd},     {"RMDIR", Internal::kRd},   {"ATTRIB", Internal::kAttrib},
      {"SET", Internal::kSet},   {"REM", Internal::kRem},
  };
  std::size_t end = 0;
  while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end])) != 0) ++end;
  if (end < line.size() && std::string_view(" \t.\\/;,=+:[").find(line[end]) == line.npos) {
    return {Internal::kNone, line};
  }
  for (auto [name, command] : kCommands) {
    if (EqualsNoCase(name, line.substr(0, end))) return {command, line.substr(end)};
  }
  return {Internal::kNone, line};
}

// The last part of a path (after its last backslash or the colon of its drive).
std::string_view LastPart(std::string_view path) {
  auto slash = path.find_last_of("\\:");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder of a path, with its final backslash ("C:\TEMP\" for "C:\TEMP\A.TXT").
std::string FolderOf(std::string_view path) {
  auto slash = path.find_last_of('\\');
  return std::string(path.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
}

// Applies a DOS name pattern to a name, the name and the extension apart: `?` takes the
// character in the same place, `*` the rest of that part, any other character stands for
// itself ("*.BAK" makes "LETTER.BAK" of "LETTER.TXT", "??X*" makes "ABXDEF" of "ABCDEF").
std::string ApplyNamePattern(std::string_view name, std::string_view pattern) {
  const auto split = [](std::string_view text) {
    auto dot = text.rfind('.');
    if (dot == std::string_view::npos) return std::pair(text, std::string_view());
    return std::pair(text.substr(0, dot), text.substr(dot + 1));
  };
  const auto apply = [](std::string_view from, std::string_view with) {
    std::string result;
    for (std::size_t i = 0; i < with.size(); ++i) {
      if (with[i] == '*') {
        if (i < from.size()) result += from.substr(i);
        break;
      }
      if (with[i] != '?') {
        result += with[i];
      } else if (i < from.size()) {
        result += from[i];
      }
    }
    return result;
  };
  auto [base, extension] = split(name);
  auto [basePattern, extensionPattern] = split(pattern);
  std::string result = apply(base, basePattern);
  std::string newExtension = apply(extension, extensionPattern);
  if (!newExtension.empty()) result += "." + newExtension;
  return result;
}

// Interpreters started from interpreters (`command /c command /c ...`) nest at most this deep.
constexpr int kMaxInterpreters = 16;

std::uint32_t RunInterpreter(Machine& machine, std::string_view arguments, std::string& output,
                             std::vector<std::string>* programsRun, int& linesLeft, int depth);

class Interpreter {
 public:
  // `linesLeft`: the batch lines it may still run, shared with the interpreters it starts.
  // `depth`: the interpreters it runs within (0 for the first).
  Interpreter(Machine& machine, std::vector<std::string>* programsRun, int& linesLeft, int depth)
      : machine_(machine), programsRun_(programsRun), linesLeft_(linesLeft), depth_(depth) {
    drive_ = BootDriveLetter(machine);
    std::string windows;
    machine.system().GetWindowsDirectory(windows);
    environment_ = {{"COMSPEC", windows + "\\COMMAND.COM"}, {"PROMPT", "$p$g"}};
  }

  // Runs one command line as typed at the prompt: `@` before it is taken away, nothing is
  // echoed and `%` is left as it is.
  std::uint32_t RunTyped(std::string_view line, std::string& output) {
    line = TrimBlanks(line);
    while (!line.empty() && line[0] == '@') line = TrimBlanks(line.substr(1));
    std::string jump;
    return RunLine(line, 0, output, jump);
  }

 private:
  // Runs one line (its redirections, then the command); `jump` receives the label of a `goto`.
  std::uint32_t RunLine(std::string_view text, std::uint32_t errorLevel, std::string& output,
                        std::string& jump) {
    Redirected line = SplitRedirections(text);
    std::string_view command = line.command;
    if (TrimBlanks(command).empty()) return errorLevel;
    std::string input;
    if (!line.input.empty() && ReadWholeFile(machine_.files(), Resolve(line.input), input) != 0) {
      output += "File not found\r\n";
      return 1;
    }
    std::unique_ptr<File> target;
    if (!line.output.empty()) {
      Disposition disposition = line.append ? Disposition::kOpenAlways : Disposition::kCreateAlways;
      if (machine_.files().Open(Resolve(line.output), access::kWrite, share::kRead | share::kWrite,
                                disposition, attr::kNormal, target) != 0) {
        output += "File creation error\r\n";
        return errorLevel;
      }
      if (line.append) target->Seek(0, SeekOrigin::kEnd, nullptr);
    }
    std::string produced;
    std::uint32_t code = RunCommandText(command, input, errorLevel, produced, jump);
    if (target == nullptr) {
      output += produced;
    } else {
      WriteAll(*target, produced);
    }
    return code;
  }

  std::uint32_t RunCommandText(std::string_view command, const std::string& input,
                               std::uint32_t errorLevel, std::string& output, std::string& jump) {
    // `if` after `if` is taken one by one, however many a line holds.
    for (;;) {
      auto [word, rest] = FirstWord(command);
      std::string verb = UpperCase(word);
      if (verb == "GOTO") {
        jump = UpperCase(TrimBlanks(rest));
        if (!jump.empty() && jump[0] == ':') jump.erase(0, 1);
        return errorLevel;
      }
      if (verb != "IF") break;
      auto [next, afterNot] = FirstWord(rest);
      bool negate = UpperCase(next) == "NOT";
      std::string_view condition = negate ? afterNot : rest;
      auto [keyword, afterKeyword] = FirstWord(condition);
      if (UpperCase(keyword) != "ERRORLEVEL") return errorLevel;
      std::string_view tail = TrimBlanks(afterKeyword);
      if (!tail.empty() && tail[0] == '=') tail = TrimBlanks(tail.substr(1));
      auto [number, then] = FirstWord(tail);
      bool holds = errorLevel >= ParseNumber(number);
      if (holds == negate) return errorLevel;
      command = then;
    }
    auto [internal, arguments] = InternalCommand(command);
    switch (internal) {
      case Internal::kNone:
        return RunProgram(command, input, errorLevel, output);
      case Internal::kCopy:
        Copy(arguments, output);
        break;
      case Internal::kDel:
        Delete(arguments, input, output);
        break;
      case Internal::kRen:
        Rename(arguments, output);
        break;
      case Internal::kType:
        Type(arguments, output);
        break;
      case Internal::kEcho:
        Echo(arguments, output);
        break;
      case Internal::kMd:
      case Internal::kRd:
        MakeOrRemoveFolder(internal == Internal::kMd, arguments, output);
        break;
      case Internal::kAttrib:
        Attrib(arguments, output);
        break;
      case Internal::kSet:
        Set(arguments, output);
        break;
      case Internal::kRem:
        break;
    }
    // The interpreter's own commands leave the errorlevel as it was, as DOS's do.
    return errorLevel;
  }

  std::uint32_t RunProgram(std::string_view command, const std::string& input,
                           std::uint32_t errorLevel, std::string& output) {
    auto [program, arguments] = FirstWord(command);
    std::string file = program.empty() ? std::string() : FindProgramFile(machine_, program);
    if (file.empty()) {
      output += "Bad command or file name\r\n";
      Trace(program + ": Bad command or file name");
      return 1;
    }
    std::string name = UpperCase(file.substr(file.find_last_of('\\') + 1));
    std::string extension = name.substr(name.rfind('.'));
    name.erase(name.rfind('.'));
    if (extension == ".BAT") {
      // A batch file named in a batch file takes its place, as in DOS: the first one does not
      // go on after it.
      if (inBatch_) {
        chain_.emplace(file, std::string(arguments));
        return errorLevel;
      }
      // COMMAND.COM /C ends a batch file with 0 once it ran to its end: the exit codes of its
      // programs are only the errorlevel its lines test.
      RunBatch(file, std::string(arguments), errorLevel, output);
      return 0;
    }
    ProgramRun run{machine_, name, file, std::string(arguments), input, {}};
    ProgramBody body = FindProgram(name);
    // An interpreter started from this one runs within what is left of its lines.
    std::uint32_t code = name == "COMMAND" ? RunInterpreter(machine_, run.arguments, run.output,
                                                            programsRun_, linesLeft_, depth_ + 1)
                         : body            ? body(run)
                                           : ConfiguredExitCode(machine_, name);
    output += run.output;
    Trace(file + (arguments.empty() ? "" : " ") + std::string(arguments) + ": exit " +
          std::to_string(code));
    return code;
  }

  std::uint32_t RunBatch(std::string path, std::string arguments, std::uint32_t errorLevel,
                         std::string& output) {
    inBatch_ = true;
    for (bool chained = true; chained;) {
      chained = false;
      std::string text;
      if (ReadWholeFile(machine_.files(), path, text) != 0) {
        output += "Batch file missing\r\n";
        break;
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
        if (!line.empty() && line[0] == ':') {
          labels.emplace(UpperCase(TrimBlanks(line.substr(1))), i);
        }
      }
      std::vector<std::string> parameters = {path};
      for (std::string& word : SplitArguments(arguments)) parameters.push_back(std::move(word));
      for (std::size_t i = 0; i < lines.size() && linesLeft_ > 0; ++i) {
        --linesLeft_;
        std::string expanded = Expand(lines[i], parameters);
        std::string_view line = TrimBlanks(expanded);
        if (line.empty() || line[0] == ':') continue;
        bool quiet = line[0] == '@';
        while (!line.empty() && line[0] == '@') line = TrimBlanks(line.substr(1));
        if (echo_ && !quiet) output += "\r\n" + Prompt() + std::string(line) + "\r\n";
        std::string jump;
        errorLevel = RunLine(line, errorLevel, output, jump);
        if (chain_) {
          std::tie(path, arguments) = std::move(*chain_);
          chain_.reset();
          chained = true;
          break;
        }
        if (!jump.empty()) {
          auto label = labels.find(jump);
          if (label == labels.end()) {
            output += "Label not found\r\n";
            break;
          }
          i = label->second;
        }
      }
    }
    inBatch_ = false;
    return errorLevel;
  }

  // A batch line with its `%` references replaced: `%%` by `%`, `%0` to `%9` by the batch
  // file's parameters, `%NAME%` by the variable's value (nothing when it is not set). A `%`
  // without its closing one is left out.
  std::string Expand(std::string_view line, const std::vector<std::string>& parameters) const {
    std::string result;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '%') {
        result += line[i];
        continue;
      }
      if (i + 1 < line.size() && line[i + 1] == '%') {
        result += '%';
        ++i;
      } else if (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') {
        std::size_t n = static_cast<std::size_t>(line[i + 1] - '0');
        if (n < parameters.size()) result += parameters[n];
        ++i;
      } else if (auto close = line.find('%', i + 1); close != std::string_view::npos) {
        if (const std::string* value = Variable(line.substr(i + 1, close - i - 1))) {
          result += *value;
        }
        i = close;
      }
    }
    return result;
  }

  std::string Prompt() const { return std::string(1, drive_) + ":\\>"; }

  void Trace(const std::string& line) {
    if (programsRun_ != nullptr) programsRun_->push_back(line);
  }

  // A path as the interpreter takes it: with its drive and its folders from the root, the
  // current folder being the root of the boot drive.
  std::string Resolve(std::string_view path) const {
    if (path.size() >= 2 && path[1] == ':') {
      std::string_view rest = path.substr(2);
      if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) return std::string(path);
      return std::string(path.substr(0, 2)) + "\\" + std::string(rest);
    }
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
      return std::string(1, drive_) + ":" + std::string(path);
    }
    return std::string(1, drive_) + ":\\" + std::string(path);
  }

  // The entries a pattern names, `.` and `..` left out; `withHidden` keeps hidden and system
  // ones, `withFolders` folders. A path that names a folder, without wildcards, names the
  // files in it when `folderMeansFiles`.
  struct Match {
    std::string path;
    std::string name;
    std::uint32_t attributes;
  };
  std::vector<Match> Matches(std::string pattern, bool withHidden, bool withFolders,
                             bool folderMeansFiles) {
    std::uint32_t attributes = 0;
    if (folderMeansFiles && !HasWildcards(pattern) &&
        (LastPart(pattern).empty() || (machine_.files().GetAttributes(pattern, attributes) == 0 &&
                                       (attributes & attr::kDirectory) != 0))) {
      if (!pattern.ends_with('\\')) pattern += '\\';
      pattern += "*.*";
    }
    std::vector<FindData> entries;
    std::vector<Match> matches;
    if (machine_.files().Find(pattern, entries) != 0) return matches;
    const std::string folder = FolderOf(pattern);
    for (const FindData& entry : entries) {
      if (entry.name == "." || entry.name == "..") continue;
      if (!withHidden && (entry.attributes & (attr::kHidden | attr::kSystem)) != 0) continue;
      if (!withFolders && (entry.attributes & attr::kDirectory) != 0) continue;
      matches.push_back({folder + entry.name, entry.name, entry.attributes});
    }
    return matches;
  }

  bool IsFolder(const std::string& path) {
    std::uint32_t attributes = 0;
    return machine_.files().GetAttributes(path, attributes) == 0 &&
           (attributes & attr::kDirectory) != 0;
  }

  // The same file: the same path once both are in their 8.3 form.
  bool SameFile(const std::string& a, const std::string& b) {
    std::string shortA, shortB;
    if (machine_.files().GetShortPathName(a, shortA) != 0 ||
        machine_.files().GetShortPathName(b, shortB) != 0) {
      return false;
    }
    return EqualsNoCase(shortA, shortB);
  }

  // Writes text into a file, making or emptying it first (`append` adds it at the end).
  Error WriteFile(const std::string& path, std::string_view text, bool append) {
    std::unique_ptr<File> file;
    if (Error e =
            machine_.files().Open(path, access::kWrite, share::kNone,
                                  append ? Disposition::kOpenExisting : Disposition::kCreateAlways,
                                  attr::kNormal, file)) {
      return e;
    }
    if (append) file->Seek(0, SeekOrigin::kEnd, nullptr);
    return WriteAll(*file, text);
  }

  // Splits the switches (`/Y`) off the arguments. False, after the message, when one is not
  // among `accepted`.
  bool TakeSwitches(std::vector<std::string>& words, std::string_view accepted,
                    std::string& output) {
    std::vector<std::string> rest;
    for (std::string& word : words) {
      if (word.size() < 2 || word[0] != '/') {
        rest.push_back(std::move(word));
        continue;
      }
      std::string name = UpperCase(word.substr(1));
      if (name.starts_with('-')) name.erase(0, 1);
      if (name.size() != 1 || accepted.find(name[0]) == std::string_view::npos) {
        output += "Invalid switch - " + word + "\r\n";
        return false;
      }
    }
    words = std::move(rest);
    return true;
  }

  // False, after DOS's message, when there are fewer than `least` or more than `most` words.
  static bool CountFits(const std::vector<std::string>& words, std::size_t least, std::size_t most,
                        std::string& output) {
    if (words.size() < least) {
      output += "Required parameter missing\r\n";
      return false;
    }
    if (words.size() > most) {
      output += "Too many parameters - " + words[most] + "\r\n";
      return false;
    }
    return true;
  }

  // copy SOURCE [TARGET] [/Y] [/-Y] [/V] [/A] [/B]: every file SOURCE names (its wildcards, or
  // every file of the folder it names) into TARGET: a folder (the current one when absent), a
  // name pattern, or one file, which then receives the files one after the other. A copy is a
  // new file with the archive bit, whatever the source's attributes. Files of the target are
  // replaced without a question, as in a batch file.
  void Copy(std::string_view arguments, std::string& output) {
    std::vector<std::string> words = SplitArguments(arguments);
    if (!TakeSwitches(words, "YVAB", output) || !CountFits(words, 1, 2, output)) return;
    const std::string source = Resolve(words[0]);
    const bool several = HasWildcards(LastPart(source)) || IsFolder(source);
    std::vector<Match> sources = Matches(source, false, false, true);
    std::string target = words.size() == 2 ? Resolve(words[1]) : std::string(1, drive_) + ":\\";
    if (sources.empty()) {
      output += "File not found - " + words[0] + "\r\n";
      output += "        0 file(s) copied\r\n";
      return;
    }
    const bool intoFolder = LastPart(target).empty() || IsFolder(target);
    if (intoFolder && !target.ends_with('\\')) target += '\\';
    const bool pattern = !intoFolder && HasWildcards(LastPart(target));
    int copied = 0;
    bool joined = false;  // one target file receiving the sources one after the other
    for (const Match& from : sources) {
      if (several) output += from.path + "\r\n";
      std::string to = intoFolder ? target + from.name
                       : pattern  ? FolderOf(target) + ApplyNamePattern(from.name, LastPart(target))
                                  : target;
      if (SameFile(from.path, to)) {
        if (joined) continue;  // DOS appends the others to it
        output += "File cannot be copied onto itself\r\n";
        continue;
      }
      std::string data;
      if (ReadWholeFile(machine_.files(), from.path, data) != 0) {
        output += "Access denied - " + from.path + "\r\n";
        continue;
      }
      const bool append = !intoFolder && !pattern && joined;
      Error error = WriteFile(to, data, append);
      if (error == err::kAccessDenied) {
        output += "Access denied - " + to + "\r\n";
        continue;
      }
      if (error != 0) {
        output += "File creation error - " + to + "\r\n";
        continue;
      }
      if (!append) ++copied;
      if (!intoFolder && !pattern) joined = true;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%9d file(s) copied\r\n", copied);
    output += line;
  }

  // del PATH (erase): the files PATH names, not hidden or system ones and not folders. Every
  // file of a folder (`*.*`, or the folder's name) only after a Y to the question, read from
  // the standard input. Read-only files stay ("Access denied").
  void Delete(std::string_view arguments, const std::string& input, std::string& output) {
    std::vector<std::string> words = SplitArguments(arguments);
    if (!TakeSwitches(words, "", output) || !CountFits(words, 1, 1, output)) return;
    const std::string path = Resolve(words[0]);
    const std::string_view last = LastPart(path);
    if (last == "*.*" || last == "*" || last.empty() || IsFolder(path)) {
      output += "All files in directory will be deleted!\r\nAre you sure (Y/N)?";
      std::string answer = input.substr(0, input.find_first_of("\r\n"));
      output += answer + "\r\n";
      if (answer.empty() || (answer[0] != 'Y' && answer[0] != 'y')) return;
    }
    std::vector<Match> files = Matches(path, false, false, true);
    if (files.empty()) {
      output += "File not found\r\n";
      return;
    }
    bool refused = false;
    for (const Match& file : files) {
      if ((file.attributes & attr::kReadOnly) != 0 || machine_.files().DeleteFile(file.path) != 0) {
        refused = true;
      }
    }
    if (refused) output += "Access denied\r\n";
  }

  // ren PATH NAME (rename): every file or folder PATH names, not hidden or system ones, gets
  // the name NAME makes of its own (wildcards as in copy), in the same folder.
  void Rename(std::string_view arguments, std::string& output) {
    std::vector<std::string> words = SplitArguments(arguments);
    if (!TakeSwitches(words, "", output) || !CountFits(words, 2, 2, output)) return;
    if (words[1].find_first_of("\\:/") != std::string::npos) {
      output += "Invalid parameter\r\n";
      return;
    }
    std::vector<Match> entries = Matches(Resolve(words[0]), false, true, false);
    bool failed = entries.empty();
    for (const Match& entry : entries) {
      const std::string to = FolderOf(entry.path) + ApplyNamePattern(entry.name, words[1]);
      if (to == entry.path) continue;
      if (machine_.files().MoveFile(entry.path, to) != 0) failed = true;
    }
    if (failed) output += "Duplicate file name or file not found\r\n";
  }

  // type PATH: the text of one file, up to its first end-of-file character (Ctrl-Z).
  void Type(std::string_view arguments, std::string& output) {
    std::vector<std::string> words = SplitArguments(arguments);
    if (!CountFits(words, 1, 1, output)) return;
    if (HasWildcards(words[0])) {
      output += "Invalid filename or file not found\r\n";
      return;
    }
    const std::string path = Resolve(words[0]);
    std::string text;
    Error error = ReadWholeFile(machine_.files(), path, text);
    if (error == err::kFileNotFound || error == err::kPathNotFound || error == err::kInvalidName) {
      output += "File not found - " + words[0] + "\r\n";
      return;
    }
    if (error != 0) {
      output += "Access denied - " + words[0] + "\r\n";
      return;
    }
    output += text.substr(0, text.find('\x1A'));
  }

  // echo [TEXT], echo on, echo off, echo. (an empty line).
  void Echo(std::string_view arguments, std::string& output) {
    const bool separated = !arguments.empty() && IsBlank(arguments[0]);
    std::string_view text = arguments.empty() ? arguments : arguments.substr(1);
    std::string word = UpperCase(TrimBlanks(text));
    if (separated || arguments.empty()) {
      if (word.empty()) {
        output += echo_ ? "ECHO is on\r\n" : "ECHO is off\r\n";
        return;
      }
      if (word == "ON" || word == "OFF") {
        echo_ = word == "ON";
        return;
      }
    }
    output += std::string(text) + "\r\n";
  }

  // md PATH, rd PATH.
  void MakeOrRemoveFolder(bool make, std::string_view arguments, std::string& output) {
    std::vector<std::string> words = SplitArguments(arguments);
    if (!CountFits(words, 1, 1, output)) return;
    const std::string path = Resolve(words[0]);
    if (make) {
      if (machine_.files().CreateDirectory(path) != 0) output += "Unable to create directory\r\n";
    } else if (LastPart(path).empty() || machine_.files().RemoveDirectory(path) != 0) {
      output += "Invalid path, not directory,\r\nor directory not empty\r\n";
    }
  }

  // attrib [+R|-R] [+A|-A] [+S|-S] [+H|-H] [PATH]: shows the attributes of the files PATH
  // names (every one, hidden and system ones too; the files of the current folder without
  // PATH), or changes them. A hidden or system file keeps its attributes unless the line
  // changes its hidden or system bit too.
  void Attrib(std::string_view arguments, std::string& output) {
    std::uint32_t set = 0, clear = 0;
    std::vector<std::string> paths;
    for (std::string& word : SplitArguments(arguments)) {
      if (word[0] != '+' && word[0] != '-') {
        if (word[0] == '/') {
          output += "Invalid switch - " + word + "\r\n";
          return;
        }
        paths.push_back(std::move(word));
        continue;
      }
      static constexpr std::pair<char, std::uint32_t> kBits[] = {{'R', attr::kReadOnly},
                                                                 {'A', attr::kArchive},
                                                                 {'S', attr::kSystem},
                                                                 {'H', attr::kHidden}};
      const auto* bit = std::find_if(std::begin(kBits), std::end(kBits), [&](const auto& b) {
        return word.size() == 2 && std::toupper(static_cast<unsigned char>(word[1])) == b.first;
      });
      if (bit == std::end(kBits)) {
        output += "Parameter format not correct - " + word + "\r\n";
        return;
      }
      (word[0] == '+' ? set : clear) |= bit->second;
    }
    if (!CountFits(paths, 0, 1, output)) return;
    const std::string given = paths.empty() ? "*.*" : paths[0];
    const std::string path = Resolve(given);
    const bool named = !HasWildcards(LastPart(path));
    std::vector<Match> entries = Matches(path, true, named, false);
    if (entries.empty()) {
      output += "File not found - " + given + "\r\n";
      return;
    }
    const std::uint32_t hiddenOrSystem = attr::kHidden | attr::kSystem;
    for (const Match& entry : entries) {
      if (set == 0 && clear == 0) {
        std::string line = "           " + entry.path + "\r\n";
        if ((entry.attributes & attr::kArchive) != 0) line[0] = 'A';
        if ((entry.attributes & attr::kSystem) != 0) line[3] = 'S';
        if ((entry.attributes & attr::kHidden) != 0) line[4] = 'H';
        if ((entry.attributes & attr::kReadOnly) != 0) line[5] = 'R';
        output += line;
        continue;
      }
      if ((entry.attributes & hiddenOrSystem) != 0 && ((set | clear) & hiddenOrSystem) == 0) {
        output +=
            std::string((entry.attributes & attr::kSystem) != 0 ? "Not resetting system file "
                                                                : "Not resetting hidden file ") +
            entry.path + "\r\n";
        continue;
      }
      const std::uint32_t kept =
          entry.attributes & (attr::kReadOnly | attr::kArchive | hiddenOrSystem);
      const std::uint32_t bits = (kept & ~clear) | set;
      if (machine_.files().SetAttributes(entry.path, bits == 0 ? attr::kNormal : bits) != 0) {
        output += "Access denied - " + entry.path + "\r\n";
      }
    }
  }

  // set: lists the variables; set NAME=VALUE sets one (its name in upper case), set NAME= takes
  // it away.
  void Set(std::string_view arguments, std::string& output) {
    std::string_view text = TrimBlanks(arguments);
    if (text.empty()) {
      for (const auto& [name, value] : environment_) output += name + "=" + value + "\r\n";
      return;
    }
    auto equals = text.find('=');
    std::string name = UpperCase(TrimBlanks(text.substr(0, equals)));
    if (equals == std::string_view::npos || name.empty()) {
      output += "Syntax error\r\n";
      return;
    }
    std::string value(text.substr(equals + 1));
    auto existing = std::find_if(environment_.begin(), environment_.end(),
                                 [&](const auto& entry) { return entry.first == name; });
    std::size_t size = 0;
    for (const auto& [n, v] : environment_) size += n.size() + v.size() + 2;
    if (existing != environment_.end())
      size -= existing->first.size() + existing->second.size() + 2;
    if (!value.empty() && size + name.size() + value.size() + 2 > kMaxEnvironment) {
      output += "Out of environment space\r\n";
      return;
    }
    if (existing != environment_.end()) environment_.erase(existing);
    if (!value.empty()) environment_.emplace_back(std::move(name), std::move(value));
  }

  const std::string* Variable(std::string_view name) const {
    std::string key = UpperCase(name);
    for (const auto& [n, v] : environment_) {
      if (n == key) return &v;
    }
    return nullptr;
  }

  Machine& machine_;
  std::vector<std::string>* programsRun_;
  char drive_ = 'C';
  bool echo_ = true;
  int& linesLeft_;  // batch lines it may still run, in all batch files together
  const int depth_;
  bool inBatch_ = false;                                      // a batch file is running
  std::optional<std::pair<std::string, std::string>> chain_;  // the batch file to go on with
  std::vector<std::pair<std::string, std::string>> environment_;
};

// COMMAND.COM's arguments: `/c <command line>` runs the line; anything else does nothing.
std::uint32_t RunInterpreter(Machine& machine, std::string_view arguments, std::string& output,
                             std::vector<std::string>* programsRun, int& linesLeft, int depth) {
  if (depth >= kMaxInterpreters) {
    output += "Insufficient memory\r\n";
    return 1;
  }
  auto [option, rest] = FirstWord(arguments);
  if (UpperCase(option) != "/C") return 0;
  Interpreter interpreter(machine, programsRun, linesLeft, depth);
  return interpreter.RunTyped(rest, output);
}

}  // namespace

std::uint32_t RunCommand(Machine& machine, std::string_view commandLine, std::string& output,
                         std::vector<std::string>* programsRun, int maxBatchLines) {
  Interpreter interpreter(machine, programsRun, maxBatchLines, 0);
  return interpreter.RunTyped(commandLine, output);
}

std::uint32_t RunCommandInterpreter(ProgramRun& run) {
  int linesLeft = kMaxBatchLines;
  return RunInterpreter(run.machine, run.arguments, run.output, nullptr, linesLeft, 0);
}

}  // namespace plat::standin
