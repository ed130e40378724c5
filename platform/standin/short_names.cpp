/*
 * Builds 8.3 aliases the same way each time. MakeBasis cleans a long name into a base and an
 * extension, ShortNameCandidate adds the ~n tail, and AssignShortNames gives each folder entry its
 * alias. Names that are already short, and kept aliases that still fit, are left as they are.
 * Every alias chosen goes into one taken set, so no two names of a folder share an alias.
 */
#include "platform/standin/short_names.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/standin/dos_path.h"

namespace plat::standin {

namespace {

bool IsShortNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // Any other character, including every byte outside ASCII, is refused.
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// Upper case, refused characters as `_`, blanks dropped.
std::string CleanPart(std::string_view part) {
  std::string out;
  for (char c : part) {
    if (c == ' ' || c == '.') continue;
    out += IsShortNameChar(c) ? UpperCase(std::string_view(&c, 1))[0] : '_';
  }
  return out;
}

struct Basis {
  std::string base;
  std::string ext;
};

Basis MakeBasis(std::string_view name) {
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  Basis basis;
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    basis.base = CleanPart(name);
  } else {
    basis.base = CleanPart(name.substr(0, dot));
    // The extension is cut to three characters only after cleaning, so dropped blanks do not use
    // up its room.
    basis.ext = CleanPart(name.substr(dot + 1)).substr(0, 3);
  }
  if (basis.base.empty()) basis.base = "_";
  return basis;
}

}  // namespace

bool IsShortName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The first dot splits: "A.B.C" has the extension "B.C", whose dot fails the character test.
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base) {
    if (!IsShortNameChar(c)) return false;
  }
  for (char c : ext) {
    if (!IsShortNameChar(c)) return false;
  }
  return true;
}

std::string ShortNameCandidate(std::string_view name, unsigned n) {
  Basis basis = MakeBasis(name);
  std::string tail = "~" + std::to_string(n);
  // Room for the tail is capped at seven characters, so at least one base character remains.
  // "Program Files" with n 10 cuts PROGRAMFILES to PROGR and gives PROGR~10.
  std::string alias = basis.base.substr(0, 8 - std::min<std::size_t>(tail.size(), 7)) + tail;
  if (!basis.ext.empty()) alias += "." + basis.ext;
  return alias;
}

bool IsAliasOf(std::string_view alias, std::string_view name) {
  std::size_t tilde = alias.rfind('~');
  if (tilde == std::string_view::npos) return false;
  unsigned n = 0;
  for (std::size_t i = tilde + 1; i < alias.size() && alias[i] != '.'; ++i) {
    // Scanning stops at the first dot, and a number that grows past the guard is refused before it
    // can overflow.
    if (alias[i] < '0' || alias[i] > '9' || n > 100000) return false;
    n = n * 10 + static_cast<unsigned>(alias[i] - '0');
  }
  // Only an exact match of the regenerated candidate passes, so an accepted kept alias is already
  // upper case; n 0 never passes.
  return n > 0 && ShortNameCandidate(name, n) == alias;
}

std::vector<std::string> AssignShortNames(
    const std::vector<std::string>& names, const std::vector<std::string>& kept,
    const std::function<std::uint64_t(std::size_t index)>& birthOrder) {
  std::vector<std::string> aliases(names.size());
  std::unordered_set<std::string> taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Real short names are taken first, so no alias can equal one of them.
    if (IsShortName(names[i])) taken.insert(UpperCase(names[i]));
  }
  for (std::size_t i = 0; i < names.size() && i < kept.size(); ++i) {
    if (kept[i].empty() || IsShortName(names[i]) || !IsAliasOf(kept[i], names[i])) continue;
    if (taken.insert(kept[i]).second) aliases[i] = kept[i];
  }
  // Names still needing an alias, grouped by the alias they would get with ~1.
  std::map<std::string, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsShortName(names[i]) && aliases[i].empty()) {
      groups[ShortNameCandidate(names[i], 1)].push_back(i);
    }
  }
  for (auto& [first, members] : groups) {
    if (members.size() > 1) {
      std::vector<std::pair<std::uint64_t, std::size_t>> order;
      for (std::size_t i : members) order.emplace_back(birthOrder(i), i);
      std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        // Ties in birth order fall back to the name, giving the group the same order every time.
        return a.first != b.first ? a.first < b.first : names[a.second] < names[b.second];
      });
      for (std::size_t k = 0; k < order.size(); ++k) members[k] = order[k].second;
    }
    unsigned n = 1;
    for (std::size_t i : members) {
      std::string alias = ShortNameCandidate(names[i], n);
      while (taken.count(alias) != 0) alias = ShortNameCandidate(names[i], ++n);
      taken.insert(alias);
      aliases[i] = std::move(alias);
      ++n;
    }
  }
  return aliases;
}

}  // namespace plat::standin
