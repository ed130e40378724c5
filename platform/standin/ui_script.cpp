/*
 * Reads user scripts into ScriptLine records and writes the texts that the transcript shares with
 * them. ParseScript cuts the text into lines and hands each one to ParseScriptLine.
 * ParseScriptLine takes the match text and an optional "@n" progress position before "=>", cuts
 * the rest at unquoted semicolons with SplitActions and turns each piece into a ScriptAction
 * through ParseAction. Quote, Seconds, MessageBoxKind and WithoutAmpersands produce the forms the
 * transcript prints. EndUnscriptedLoop ends the process when a box keeps coming back unanswered.
 */
#include "platform/standin/ui_script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/standin/ini_text.h"
#include "platform/ui_messages.h"

namespace plat::standin {

namespace {

// Splits at ';' outside double quotes.
std::vector<std::string_view> SplitActions(std::string_view text) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  // A backslash inside quotes skips the next character, so \" does not end the quoted part. For
  // example, press "a;b"; check 5 gives the pieces press "a;b" and " check 5".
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
  // The tail is always kept, so a trailing ';' or empty text yields an empty piece, which
  // ParseScriptLine skips.
  parts.push_back(text.substr(start));
  return parts;
}

// A text argument: trimmed, or the contents of double quotes with their escapes.
std::optional<std::string> TextArgument(std::string_view raw) {
  raw = TrimBlanks(raw);
  // Unquoted text comes back as it stands, empty text included, so "type 5" with nothing after the
  // id sets an empty text.
  if (raw.empty() || raw.front() != '"') return std::string(raw);
  // A lone quote is an error, and so is text after the closing quote, as in "a" b, since the last
  // character must be the quote.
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
  // At most nine digits keeps the value below 10^9, so it cannot overflow an int. A lone '-', a
  // '+' sign or any non-digit gives nullopt.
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
  // With no blank, the whole text is the word and the rest is empty.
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
  // Keywords match without regard to case. When the arguments do not fit (check with no number,
  // type with a non-numeric id, eject with no drive letter), the keyword falls through to the last
  // case and the whole text becomes a button caption. spin, click, dblclick and wait report an
  // error instead.
  std::string keyword = lower(word);
  // A bare "press" has no argument and so names a button called press.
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
    // In type 12 "hello", the id is the first word and the text argument is all that follows, with
    // its quotes and escapes read by TextArgument.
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
    // rfind takes the last " at ", and only an integer after it counts as the x position. So click
    // 3 look at me keeps "look at me" as the row with x left at 8, while click 3 "Readme" at 20
    // gives row Readme at x 20.
    std::size_t at = argument.rfind(" at ");
    if (at != std::string_view::npos) {
      x = Integer(argument.substr(at + 4));
      if (x) row = TrimBlanks(argument.substr(0, at));
    }
    auto value = TextArgument(row);
    // The row must not be empty, so "click 3" alone is an error.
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
    // "a:", "A" and "b" are all accepted, and the letter is stored upper-case.
    if (drive.size() == 2 && drive[1] == ':') drive.remove_suffix(1);
    if (drive.size() == 1 && std::isalpha(static_cast<unsigned char>(drive[0]))) {
      action.kind = keyword == "eject" ? Kind::kEject : Kind::kInsert;
      action.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
      return action;
    }
  }
  // "cancel" on its own, or with any other word, falls through to name a button.
  if (keyword == "cancel" && lower(rest) == "path") {
    action.kind = Kind::kCancelPath;
    return action;
  }
  if (keyword == "wait" && !rest.empty()) {
    char* end = nullptr;
    std::string number(rest);
    double seconds = std::strtod(number.c_str(), &end);
    // The whole argument must be a number, with end reaching the terminator, from 0 to 4,000,000
    // seconds. That is 4,000,000,000 ms, which still fits in 32 bits.
    if (end != nullptr && *end == '\0' && seconds >= 0 && seconds <= 4'000'000) {
      action.kind = Kind::kWait;
      // Rounds to the nearest millisecond: 0.25 s gives 250.5, stored as 250.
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

}  // namespace

std::string Seconds(std::uint32_t milliseconds) {
  char text[32];
  // Whole seconds print without a fraction (2000 gives "2"). Other values get three digits of
  // milliseconds (250 gives "0.250", 1500 gives "1.500").
  if (milliseconds % 1000 == 0) {
    std::snprintf(text, sizeof text, "%u", milliseconds / 1000);
  } else {
    std::snprintf(text, sizeof text, "%u.%03u", milliseconds / 1000, milliseconds % 1000);
  }
  return text;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  // Compares each stretch of part's length in turn. A part longer than the text gives false
  // without any comparison.
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

std::optional<ScriptLine> ParseScriptLine(std::string_view text, std::string& error) {
  ScriptLine line;
  line.source = std::string(TrimBlanks(text));
  // Blank lines and '#' comments are valid but leave match empty, which is how ParseScript drops
  // them.
  if (line.source.empty() || line.source[0] == '#') return line;
  // The first "=>" splits the line, so a match text cannot contain one but actions can.
  std::size_t arrow = line.source.find("=>");
  if (arrow == std::string::npos) {
    error = "no \"=>\" in \"" + line.source + "\"";
    return std::nullopt;
  }
  std::string_view match = TrimBlanks(std::string_view(line.source).substr(0, arrow));
  // "<text> @<n>": a progress line.
  std::size_t at = match.rfind('@');
  // The '@' must follow a blank and be followed by an integer. "Copying files @50 => Cancel" gives
  // match "Copying files" at position 50, while "a@b" and "mail @home" stay whole in the match.
  if (at != std::string_view::npos && at > 0 && (match[at - 1] == ' ' || match[at - 1] == '\t')) {
    if (auto value = Integer(match.substr(at + 1))) {
      line.progressAt = *value;
      match = TrimBlanks(match.substr(0, at));
    }
  }
  // For example, "=> OK" has nothing to match.
  if (match.empty()) {
    error = "nothing to match before \"=>\" in \"" + line.source + "\"";
    return std::nullopt;
  }
  line.match = std::string(match);
  // Empty pieces from doubled or trailing semicolons are skipped. A line with nothing after "=>"
  // is valid and has no actions. The first bad action fails the whole line.
  for (std::string_view part : SplitActions(std::string_view(line.source).substr(arrow + 2))) {
    if (TrimBlanks(part).empty()) continue;
    auto action = ParseAction(part, error);
    if (!action) return std::nullopt;
    line.actions.push_back(*action);
  }
  return line;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other bytes below 0x20 become \xHH in upper-case hex, and bytes from 0x80 up pass
        // through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

namespace {

std::string IconName(std::uint32_t type) {
  switch (type & mb::kIconMask) {
    case mb::kIconStop:
      return "stop";
    case mb::kIconQuestion:
      return "question";
    case mb::kIconExclamation:
      return "exclamation";
    case mb::kIconInformation:
      return "information";
  }
  // Any icon value outside the four named ones gives an empty name, and MessageBoxKind then leaves
  // the icon out.
  return "";
}

std::string ButtonSetName(std::uint32_t type) {
  switch (type & mb::kTypeMask) {
    case mb::kOkCancel:
      return "OK/Cancel";
    case mb::kAbortRetryIgnore:
      return "Abort/Retry/Ignore";
    case mb::kYesNoCancel:
      return "Yes/No/Cancel";
    case mb::kYesNo:
      return "Yes/No";
    case mb::kRetryCancel:
      return "Retry/Cancel";
  }
  // Any button set not listed is named OK.
  return "OK";
}

}  // namespace

std::string MessageBoxKind(std::uint32_t type) {
  std::string kind = ButtonSetName(type);
  if (std::string icon = IconName(type); !icon.empty()) kind += ", " + icon;
  if (type & mb::kTopmost) kind += ", topmost";
  return kind;
}

std::string WithoutAmpersands(std::string_view caption) {
  std::string out;
  // "&File" gives "File". A '&' as the last character is kept, since nothing follows it.
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" is one '&'
    out += caption[i];
  }
  return out;
}

bool IsNumber(std::string_view text) {
  // Unlike Integer, there is no trimming and no length limit: " 12" is not a number and neither is
  // a lone "-", while "-7" is.
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void EndUnscriptedLoop(std::string_view boxName, int run) {
  std::fprintf(stderr,
               "machine: %.*s came back unscripted %d times in a row (a loop waiting for the "
               "world to change); ending the process\n",
               static_cast<int>(boxName.size()), boxName.data(), run);
  // Both streams are flushed first, because std::_Exit ends the process without flushing stdio
  // buffers or running atexit handlers.
  std::fflush(stderr);
  std::fflush(stdout);
  std::_Exit(kUnscriptedLoopExitCode);
}

bool ParseScript(std::string_view text, std::size_t lastNumber, std::vector<ScriptLine>& lines,
                 std::string& error) {
  // Lines gather in added and reach lines only after every line has parsed, so a bad line leaves
  // lines as it was.
  std::vector<ScriptLine> added;
  // With lastNumber 10, the first line is numbered 11. Blank and comment lines use up a number
  // too, so numbers match the lines of the text.
  std::size_t number = lastNumber;
  std::size_t start = 0;
  // The <= test means text ending in a newline also visits the empty segment after it, which
  // parses as a blank line and is dropped. Empty text counts as one blank line.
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
  for (auto& line : added) lines.push_back(std::move(line));
  return true;
}

}  // namespace plat::standin
