/*
 * Turns DOS path text into a drive letter and a list of names. Either slash separates names, `.`
 * and `..` are folded, and trailing dots and blanks are cut from each name as Windows cuts them.
 * Text rebuilds the backslash form, and IsValidDosName checks a single host name against the same
 * refused characters. ParseDosPath resets its output first, so a failed parse never leaves names
 * from an earlier path.
 */
#include "platform/standin/dos_path.h"

namespace plat::standin {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Control characters and the characters Windows refuses in a name; `*` and `?` pass only when the
// caller allows wildcards.
bool IsRefusedChar(char c, bool wildcards) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x20) return true;
  switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '\\':
    case '/':
      return true;
    case '*':
    case '?':
      return !wildcards;
    default:
      return false;
  }
}

}  // namespace

std::string DosPath::Text() const {
  // Starts with "C:\", so the root with no parts comes out as "C:\", and each part follows one
  // backslash: parts {A, B} give "C:\A\B".
  std::string text{drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += '\\';
    text += parts[i];
  }
  return text;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

Error ParseDosPath(std::string_view text, DosPath& path, bool wildcardLast) {
  path = DosPath{};
  if (text.size() < 2 || text[1] != ':') return err::kPathNotFound;
  char letter = text[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return err::kPathNotFound;
  path.drive = letter;
  std::string_view rest = text.substr(2);
  // Only a slash after something beyond the root counts: "C:\" leaves a rest of "\" with size 1,
  // so it is not marked.
  path.trailingSeparator = rest.size() > 1 && IsSeparator(rest.back());

  std::vector<std::string_view> names;
  std::size_t pos = 0;
  // Splits on runs of either slash and drops empty names, so "\\A//B\" gives A and B.
  while (pos < rest.size()) {
    while (pos < rest.size() && IsSeparator(rest[pos])) ++pos;
    std::size_t end = pos;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > pos) names.push_back(rest.substr(pos, end - pos));
    pos = end;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string_view name = names[i];
    if (name == ".") continue;
    if (name == "..") {
      // A `..` at the root is dropped, so "C:\..\A" resolves to C:\A.
      if (!path.parts.empty()) path.parts.pop_back();
      continue;
    }
    bool last = i + 1 == names.size();
    bool pattern = wildcardLast && last && name.find_first_of("*?") != std::string_view::npos;
    // Windows cuts trailing dots and blanks from every name ("A." is "A"; "..." is "."); a
    // search pattern keeps them ("*." finds the names without an extension).
    while (!pattern && !name.empty() && (name.back() == '.' || name.back() == ' ')) {
      name.remove_suffix(1);
    }
    // A name made only of dots or blanks ("...", "  ") trims to nothing and is skipped like ".".
    if (name.empty()) continue;
    for (char c : name) {
      if (IsRefusedChar(c, wildcardLast && last)) return err::kInvalidName;
    }
    path.parts.emplace_back(name);
  }
  return err::kSuccess;
}

bool IsValidDosName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  for (char c : name) {
    if (IsRefusedChar(c, false)) return false;
  }
  return true;
}

}  // namespace plat::standin
