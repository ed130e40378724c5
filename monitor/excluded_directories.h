// The directories the user excludes from checkpoints, kept in cpc.ini for the engine's side of
// the product: keys x1, x2, ... of section CPC, numbered without gaps. Each is stored with, after
// every path component whose long name is not its 8.3 name, a '*' and the short name
// ("C:\Program Files*PROGRA~1\My App*MYAPP~1"), so that a reader of short names only can use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// The most characters one stored directory holds.
inline constexpr std::size_t kExcludeValueMax = 519;

/// The stored form of `directory`: its first three characters (the drive part), then each
/// component as its long name followed, when the short name differs without regard to case, by
/// '*' and the short name. A directory whose short path cannot be had (it does not exist, or
/// the short path has another number of components) is kept as it is.
std::string ExcludeStoredForm(LibraryState& state, std::string_view directory);

/// The long names of a stored form: each '*' and what follows it up to the next '\' go (the '\'
/// stays); a '*' without a later '\' ends the value.
std::string ExcludeLongForm(std::string_view stored);

/// Replaces the stored list with the directories of `directories`, a multi-string (strings one
/// after another, ended by an empty one), and removes the keys left over from a longer list, up
/// to the first one that is missing or empty. A directory whose stored form is longer than
/// kExcludeValueMax, or whose key cannot be written, is logged and left out without leaving a
/// gap. Null changes nothing. 0.
std::int32_t CFX_SetExcludeDirs(LibraryState& state, const char* directories);

/// The stored list with long names only, as a multi-string in the state's one block (data from
/// 1024 bytes, growing by 1024), up to the first key that is missing or empty; null when memory
/// cannot be had.
CFX_ExcludeDirs* CFX_GetExcludeDirs(LibraryState& state);

/// Frees the block's data; the next CFX_GetExcludeDirs allocates it afresh.
void FreeExcludeDirs(LibraryState& state);

}  // namespace cfx
