#include "platform/standin/scripted_user.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/standin/desktop.h"
#include "platform/standin/host_io.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/ui_transcript.h"

namespace plat::standin {

namespace {

// Splits at ';' outside double quotes.
std::vector<std::string_view> SplitActions(std::string_view text) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (quoted && text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == ';' && !quoted) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A text argument: trimmed, or the contents of double quotes with their escapes.
std::optional<std::string> TextArgument(std::string_view raw) {
  raw = TrimBlanks(raw);
  if (raw.empty() || raw.front() != '"') return std::string(raw);
  if (raw.size() < 2 || raw.back() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 2 >= raw.size()) return std::nullopt;
    switch (raw[++i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'b':
        out += '\b';
        break;
      default:
        out += raw[i];
    }
  }
  return out;
}

std::optional<int> Integer(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// Splits "word rest" at the first blank.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
  text = TrimBlanks(text);
  std::size_t blank = text.find_first_of(" \t");
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), TrimBlanks(text.substr(blank + 1))};
}

std::optional<ScriptAction> ParseAction(std::string_view text, std::string& error) {
  using Kind = ScriptAction::Kind;
  ScriptAction action;
  text = TrimBlanks(text);
  auto [word, rest] = FirstWord(text);
  auto lower = [](std::string_view w) {
    std::string out(w);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  std::string keyword = lower(word);
  if (keyword == "press" && !rest.empty()) {
    auto button = TextArgument(rest);
    if (!button) {
      error = "bad quotes in \"" + std::string(text) + "\"";
      return std::nullopt;
    }
    action.button = *button;
    return action;
  }
  if ((keyword == "check" || keyword == "uncheck") && Integer(rest)) {
    action.kind = keyword == "check" ? Kind::kCheck : Kind::kUncheck;
    action.id = *Integer(rest);
    return action;
  }
  if (keyword == "type" || keyword == "set" || keyword == "pick") {
    auto [idText, argument] = FirstWord(rest);
    if (auto id = Integer(idText)) {
      auto value = TextArgument(argument);
      if (!value) {
        error = "bad quotes in \"" + std::string(text) + "\"";
        return std::nullopt;
      }
      action.kind = keyword == "type" ? Kind::kType : keyword == "set" ? Kind::kSet : Kind::kPick;
      action.id = *id;
      action.text = *value;
      return action;
    }
  }
  if (keyword == "spin" && !rest.empty()) {
    auto [idText, count] = FirstWord(rest);
    auto id = Integer(idText);
    auto clicks = Integer(count);
    if (!id || !clicks) {
      error = "spin needs a control id and a number of clicks: \"" + std::string(text) + "\"";
      return std::nullopt;
    }
    action.kind = Kind::kSpin;
    action.id = *id;
    action.clicks = *clicks;
    return action;
  }
  if (keyword == "click" || keyword == "dblclick") {
    auto [idText, argument] = FirstWord(rest);
    auto id = Integer(idText);
    // "<row> at <x>": the row's text (or index), then where on it.
    std::string_view row = argument;
    std::optional<int> x;
    std::size_t at = argument.rfind(" at ");
    if (at != std::string_view::npos) {
      x = Integer(argument.substr(at + 4));
      if (x) row = TrimBlanks(argument.substr(0, at));
    }
    auto value = TextArgument(row);
    if (id && value && !value->empty()) {
      action.kind = keyword == "click" ? Kind::kClick : Kind::kDoubleClick;
      action.id = *id;
      action.text = *value;
      if (x) action.x = *x;
      return action;
    }
    error = keyword + " needs a list's id and a row: \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  if (keyword == "eject" || keyword == "insert") {
    std::string_view drive = rest;
    if (drive.size() == 2 && drive[1] == ':') drive.remove_suffix(1);
    if (drive.size() == 1 && std::isalpha(static_cast<unsigned char>(drive[0]))) {
      action.kind = keyword == "eject" ? Kind::kEject : Kind::kInsert;
      action.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
      return action;
    }
  }
  if (keyword == "cancel" && lower(rest) == "path") {
    action.kind = Kind::kCancelPath;
    return action;
  }
  if (keyword == "wait" && !rest.empty()) {
    char* end = nullptr;
    std::string number(rest);
    double seconds = std::strtod(number.c_str(), &end);
    if (end != nullptr && *end == '\0' && seconds >= 0 && seconds <= 4'000'000) {
      action.kind = Kind::kWait;
      action.milliseconds = static_cast<std::uint32_t>(seconds * 1000.0 + 0.5);
      return action;
    }
    error = "wait needs a number of seconds: \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  // Anything else names a button.
  auto button = TextArgument(text);
  if (!button || button->empty()) {
    error = "bad action \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  action.button = *button;
  return action;
}

std::string Seconds(std::uint32_t milliseconds) {
  char text[32];
  if (milliseconds % 1000 == 0) {
    std::snprintf(text, sizeof text, "%u", milliseconds / 1000);
  } else {
    std::snprintf(text, sizeof text, "%u.%03u", milliseconds / 1000, milliseconds % 1000);
  }
  return text;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

}  // namespace

std::optional<ScriptLine> ParseScriptLine(std::string_view text, std::string& error) {
  ScriptLine line;
  line.source = std::string(TrimBlanks(text));
  if (line.source.empty() || line.source[0] == '#') return line;
  std::size_t arrow = line.source.find("=>");
  if (arrow == std::string::npos) {
    error = "no \"=>\" in \"" + line.source + "\"";
    return std::nullopt;
  }
  std::string_view match = TrimBlanks(std::string_view(line.source).substr(0, arrow));
  // "<text> @<n>": a progress line.
  std::size_t at = match.rfind('@');
  if (at != std::string_view::npos && at > 0 && (match[at - 1] == ' ' || match[at - 1] == '\t')) {
    if (auto value = Integer(match.substr(at + 1))) {
      line.progressAt = *value;
      match = TrimBlanks(match.substr(0, at));
    }
  }
  if (match.empty()) {
    error = "nothing to match before \"=>\" in \"" + line.source + "\"";
    return std::nullopt;
  }
  line.match = std::string(match);
  for (std::string_view part : SplitActions(std::string_view(line.source).substr(arrow + 2))) {
    if (TrimBlanks(part).empty()) continue;
    auto action = ParseAction(part, error);
    if (!action) return std::nullopt;
    line.actions.push_back(*action);
  }
  return line;
}

ScriptedUser::ScriptedUser(Desktop& desktop) : desktop_(desktop), hands_(desktop) {}

bool ScriptedUser::Add(std::string_view text, std::string& error) {
  std::vector<ScriptLine> added;
  std::lock_guard guard(mutex_);
  std::size_t number = lines_.empty() ? 0 : lines_.back().number;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    std::string lineError;
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);  // CR LF line ends
    auto line = ParseScriptLine(raw, lineError);
    if (!line) {
      error = "line " + std::to_string(number) + ": " + lineError;
      return false;
    }
    if (!line->match.empty()) {
      line->number = number;
      added.push_back(std::move(*line));
    }
    start = end + 1;
  }
  for (auto& line : added) lines_.push_back(std::move(line));
  return true;
}

bool ScriptedUser::Load(const std::string& hostPath, std::string& error) {
  std::string text;
  if (!ReadRegularHostFile(hostPath, kMaxScriptBytes, text, error)) return false;
  if (!Add(text, error)) {
    error = hostPath + " " + error;
    return false;
  }
  return true;
}

std::vector<std::string> ScriptedUser::UnusedLines() {
  std::lock_guard guard(mutex_);
  std::vector<std::string> unused;
  for (const ScriptLine& line : lines_) {
    if (!line.used) unused.push_back(line.source);
  }
  return unused;
}

bool ScriptedUser::Matches(const ScriptLine& line, const std::vector<std::string>& texts) const {
  if (line.match == "*") return true;
  for (const std::string& text : texts) {
    if (ContainsNoCase(text, line.match)) return true;
  }
  return false;
}

void ScriptedUser::Closed(HWnd box) {
  std::lock_guard guard(mutex_);
  auto it = active_.find(box);
  if (it == active_.end()) return;
  const ScriptLine& line = lines_[it->second.line];
  if (it->second.next < line.actions.size()) {
    hands_.Note("  ! closed before the rest of script line " + std::to_string(line.number));
  }
  active_.erase(it);
}

IdleAnswer ScriptedUser::Idle(HWnd box) {
  std::vector<std::string> texts = BoxTexts(desktop_, box);
  std::unique_lock guard(mutex_);
  for (;;) {
    auto it = active_.find(box);
    if (it == active_.end()) {
      std::size_t found = lines_.size();
      for (std::size_t i = 0; i < lines_.size() && found == lines_.size(); ++i) {
        if (!lines_[i].used && !lines_[i].progressAt && Matches(lines_[i], texts)) found = i;
      }
      if (found == lines_.size()) {
        guard.unlock();
        return Unscripted(box, texts);
      }
      lines_[found].used = true;
      unscriptedRun_ = 0;
      lastUnscripted_.clear();
      it = active_.emplace(box, Active{found, 0, false, std::nullopt}).first;
      hands_.Note("  > script line " + std::to_string(lines_[found].number) + ": " +
                  lines_[found].source);
    }
    Active& active = it->second;
    if (active.waitUntil) {
      if (desktop_.NowMs() < *active.waitUntil) return IdleAnswer{false, active.waitUntil};
      active.waitUntil.reset();
    }
    const ScriptLine& line = lines_[active.line];
    if (active.next == line.actions.size()) {
      bool pressed = active.pressed;
      active_.erase(it);
      if (pressed) continue;  // the box still waits after its line: the next line answers
      guard.unlock();
      hands_.PressDefault(box);
      return IdleAnswer{true, std::nullopt};
    }
    ScriptAction action = line.actions[active.next++];
    if (action.kind == ScriptAction::Kind::kWait) {
      active.waitUntil = desktop_.NowMs() + action.milliseconds;
      hands_.Note("  > wait " + Seconds(action.milliseconds));
      return IdleAnswer{false, active.waitUntil};
    }
    guard.unlock();
    // One action at a time: the box handles what it caused before the next one.
    const bool pressed = Perform(box, action);
    if (pressed) {
      guard.lock();
      // The box may have closed meanwhile (Closed forgot it): only a box still at work on
      // its line remembers the press.
      if (auto still = active_.find(box); still != active_.end()) still->second.pressed = true;
    }
    return IdleAnswer{true, std::nullopt};
  }
}

bool ScriptedUser::Perform(HWnd box, const ScriptAction& action) {
  using Kind = ScriptAction::Kind;
  switch (action.kind) {
    case Kind::kPress:
      return hands_.Press(box, action.button);
    case Kind::kCancelPath:
      hands_.CancelPath(box, false);
      return true;
    case Kind::kCheck:
    case Kind::kUncheck:
      hands_.SetCheck(box, action.id, action.kind == Kind::kCheck);
      break;
    case Kind::kType:
      hands_.Type(box, action.id, action.text);
      break;
    case Kind::kSet:
      hands_.SetText(box, action.id, action.text);
      break;
    case Kind::kPick:
      hands_.Pick(box, action.id, action.text);
      break;
    case Kind::kSpin:
      hands_.Spin(box, action.id, action.clicks);
      break;
    case Kind::kClick:
    case Kind::kDoubleClick:
      hands_.Click(box, action.id, action.text, action.x, action.kind == Kind::kDoubleClick);
      break;
    case Kind::kEject:
    case Kind::kInsert:
      hands_.ChangeDisk(action.drive, action.kind == Kind::kInsert);
      break;
    case Kind::kWait:
      hands_.Note("  > wait " + Seconds(action.milliseconds));
      desktop_.Sleep(action.milliseconds);
      break;
  }
  return false;
}

IdleAnswer ScriptedUser::Unscripted(HWnd box, const std::vector<std::string>& texts) {
  std::string identity = BoxName(desktop_, box);
  for (const std::string& text : texts) identity += "\n" + text;
  int run = 0;
  {
    std::lock_guard guard(mutex_);
    unscriptedRun_ = identity == lastUnscripted_ ? unscriptedRun_ + 1 : 1;
    lastUnscripted_ = identity;
    run = unscriptedRun_;
  }
  if (run >= kLoopLimit) {
    std::string name = BoxName(desktop_, box);
    hands_.Note("  ! the same unscripted box came back " + std::to_string(run) +
                " times in a row: the process ends");
    std::fprintf(stderr,
                 "machine: %s came back unscripted %d times in a row (a loop waiting for the "
                 "world to change); ending the process\n",
                 name.c_str(), run);
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(kLoopExitCode);
  }
  if (auto record = desktop_.BoxOf(box)) record->unscripted = true;
  hands_.CancelPath(box, true);
  return IdleAnswer{true, std::nullopt};
}

void ScriptedUser::ProgressChanged(HWnd box, HWnd bar, int position) {
  std::vector<std::string> texts = BoxTexts(desktop_, box);
  std::vector<ScriptAction> actions;
  {
    std::lock_guard guard(mutex_);
    std::size_t found = lines_.size();
    for (std::size_t i = 0; i < lines_.size() && found == lines_.size(); ++i) {
      const ScriptLine& line = lines_[i];
      if (!line.used && line.progressAt && position >= *line.progressAt && Matches(line, texts)) {
        found = i;
      }
    }
    if (found == lines_.size()) return;
    lines_[found].used = true;
    actions = lines_[found].actions;
    hands_.Note("  > script line " + std::to_string(lines_[found].number) + " at " +
                std::to_string(position) + ": " + lines_[found].source);
  }
  // The input reaches the dialog when its thread next takes messages (its work pumps them),
  // as a click during the work would.
  desktop_.QueueInput(bar, [this, box, actions] {
    for (const ScriptAction& action : actions) {
      if (!desktop_.IsWindow(box)) break;
      Perform(box, action);
    }
  });
}

}  // namespace plat::standin
