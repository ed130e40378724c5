// 8.3 short names: which long names are valid short names, and the aliases of the others
// (PROGRA~1, ~2 on a collision), generated the same way by every process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::standin {

/// True when `name` is a valid 8.3 name without regard to case (so it needs no alias).
bool IsShortName(std::string_view name);

/// The alias `name` gets with number `n`: the upper-cased name without blanks, leading dots
/// and inner dots, other refused characters as `_`, its base cut to leave room for "~n", and
/// the first three characters of its last extension ("Program Files", 1: "PROGRA~1").
std::string ShortNameCandidate(std::string_view name, unsigned n);

/// True when `alias` is what ShortNameCandidate gives for `name` with some number.
bool IsAliasOf(std::string_view alias, std::string_view name);

/// The aliases of the names of one folder: empty for a name that is a valid short name.
/// A name keeps the alias it was given when it was made (`kept`, empty when none) while that
/// is still an alias of its name and no other name has it. The others are numbered in the
/// order `birthOrder` gives (the host's creation order, then the name), skipping numbers whose
/// alias is taken. `birthOrder` is asked only for names that share an alias.
std::vector<std::string> AssignShortNames(
    const std::vector<std::string>& names, const std::vector<std::string>& kept,
    const std::function<std::uint64_t(std::size_t index)>& birthOrder);

}  // namespace plat::standin
