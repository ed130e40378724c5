#include "platform/standin/dos_wildcard.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plat::standin {

namespace {

// The expression FindFirstFile hands to the file system: `?` becomes kQm, a `.` before a `?`
// or `*` or at the end kDot, a `*` before a `.` kStar; "*.*" is "*".
constexpr char kStar = '<';  // any run up to (not over) the name's last dot
constexpr char kQm = '>';    // one character, or none at a dot or at the end
constexpr char kDot = '"';   // a dot, or nothing at the end of the name

char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Translate(std::string_view pattern) {
  if (pattern == "*.*") return "*";
  std::string expr(pattern);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '?') {
      expr[i] = kQm;
    } else if (pattern[i] == '.' && (next == '?' || next == '*' || next == '\0')) {
      expr[i] = kDot;
    } else if (pattern[i] == '*' && next == '.') {
      expr[i] = kStar;
    } else {
      expr[i] = Fold(pattern[i]);
    }
  }
  return expr;
}

}  // namespace

bool HasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

DosPattern::DosPattern(std::string_view pattern) : expr_(Translate(pattern)) {
  states_.resize(expr_.size() + 1);
  next_.resize(expr_.size() + 1);
}

bool DosPattern::Matches(std::string_view name) {
  if (expr_ == "*") return true;
  const std::string& expr = expr_;
  const std::size_t n = expr.size();
  const std::size_t lastDot = name.rfind('.');
  // A simulation of the pattern as an automaton: `states[i]` is true when the first i parts
  // of the expression can match the name read so far.
  std::vector<char>& states = states_;
  std::vector<char>& next = next_;
  auto close = [&](std::vector<char>& s, std::size_t pos) {
    bool atEnd = pos == name.size();
    bool atDot = !atEnd && name[pos] == '.';
    for (std::size_t i = 0; i < n; ++i) {
      if (!s[i]) continue;
      char e = expr[i];
      if (e == '*' || e == kStar || (e == kQm && (atEnd || atDot)) || (e == kDot && atEnd)) {
        s[i + 1] = 1;
      }
    }
  };
  std::fill(states.begin(), states.end(), 0);
  states[0] = 1;
  close(states, 0);
  for (std::size_t pos = 0; pos < name.size(); ++pos) {
    std::fill(next.begin(), next.end(), 0);
    char c = Fold(name[pos]);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!states[i]) continue;
      char e = expr[i];
      bool stay = false, advance = false;
      if (e == '*') {
        stay = true;
      } else if (e == kStar) {
        stay = !(c == '.' && pos == lastDot);
      } else if (e == kQm) {
        advance = c != '.';
      } else if (e == kDot) {
        advance = c == '.';
      } else {
        advance = e == c;
      }
      if (stay) next[i] = 1, any = true;
      if (advance) next[i + 1] = 1, any = true;
    }
    if (!any) return false;
    states.swap(next);
    close(states, pos + 1);
  }
  return states[n] != 0;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  return DosPattern(pattern).Matches(name);
}

bool MatchesPathPattern(std::string_view pattern, std::string_view path) {
  auto fold = [](char c) { return c == '/' ? '\\' : Fold(c); };
  // Classic glob with one backtrack point for the last `*`.
  std::size_t p = 0, s = 0, starP = std::string_view::npos, starS = 0;
  while (s < path.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starS = s;
    } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(path[s]))) {
      ++p, ++s;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

}  // namespace plat::standin
