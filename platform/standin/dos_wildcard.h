// DOS wildcards: the search patterns of FindFirstFile, and the path patterns of injected faults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat::standin {

/// True when `name` matches the search pattern as FindFirstFile matches it, without regard to
/// case: `*` any run, `?` one character (or none before a dot or at the end), `*.*` every
/// name, `*.` names without an extension, `*.PAR` names whose last extension is PAR.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

/// A search pattern made ready once, for matching every name of a folder without allocating.
class DosPattern {
 public:
  explicit DosPattern(std::string_view pattern);
  /// MatchesDosPattern with this pattern.
  bool Matches(std::string_view name);

 private:
  std::string expr_;
  std::vector<char> states_, next_;  // the automaton's states, kept between names
};

/// True when `pattern` has a `*` or `?`.
bool HasWildcards(std::string_view pattern);

/// True when a whole path matches a path pattern, without regard to case and with either
/// slash: `*` any run (across backslashes too), `?` one character, and a final `.*` that also
/// matches nothing (so "C:\VNTL\*.*" matches everything below C:\VNTL).
bool MatchesPathPattern(std::string_view pattern, std::string_view path);

}  // namespace plat::standin
