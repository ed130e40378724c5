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

/// The aliases of the names of one folder: empty for a name that is a valid short name.
/// Names that would share an alias are numbered in the order `birthOrder` gives (the host's
/// creation time, then the name), skipping numbers whose alias is taken, so that a name
/// keeps its alias when others are added later. `birthOrder` is asked only for those names.
std::vector<std::string> AssignShortNames(
    const std::vector<std::string>& names,
    const std::function<std::uint64_t(std::size_t index)>& birthOrder);

}  // namespace plat::standin
