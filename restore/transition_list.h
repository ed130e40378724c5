// The way from one checkpoint to another through the checkpoint tree, as a list of steps
// (fromCheckpoint, toCheckpoint): up from where the way starts to a common ancestor, then down
// to where it ends. Every checkpoint but the first names its parent with a parent marker.
//
// With parent links 5 to 4, 4 to 3, 3 to 2 the way from 5 to 2 is (5,5) (5,4) (4,3) (3,2).
// With 4 made after a restore to 2 (links 5 to 4, 4 to 2, 3 to 2, 2 to 1) the way from 5 to 3
// is walked as (5,5) (5,4) (4,2) (2,3); only steps between equal or adjacent numbers are kept,
// so the list is (5,5) (5,4) (2,3).
#pragma once

#include <cstdint>
#include <vector>

#include "cfx.h"
#include "frame/library_state.h"

namespace cfx {

/// The parent of checkpoint `number`: the first parent marker in its live folder on the first
/// monitored drive, A to Z, that holds that folder; -1 when no monitored drive holds it, when
/// the folder holds no marker, or for a number below 1.
std::int32_t ParentCheckpoint(LibraryState& state, std::int32_t number);

/// True when the live folder of checkpoint `number` exists on at least one monitored drive.
bool CheckpointFolderExists(LibraryState& state, std::int32_t number);

/// The ancestor chain of `to`: (to, parent), (parent, grandparent), ... up to the first
/// checkpoint whose parent's folder exists nowhere, or whose parent is 1 or less. A parent
/// already met ends the chain, so that parent markers that loop cannot hang it.
std::vector<CFX_Transition> AncestorChain(LibraryState& state, std::int32_t to);

/// The filtered way from `from` to `to`; it always starts with (from, from).
std::vector<CFX_Transition> MakeTransitionList(LibraryState& state, std::int32_t from,
                                               std::int32_t to);

/// Stores in `*list` a new array with the way from `from` to `to`, which the caller gives back
/// with CFX_FreeCpTransitionList, and returns its length (at least 1). When the array cannot be
/// allocated, stores null and returns 0; with a null `list`, returns 0.
std::int32_t CFX_MakeCpTransitionList(LibraryState& state, std::int32_t from, std::int32_t to,
                                      CFX_Transition** list);

/// Releases a list made by CFX_MakeCpTransitionList; null is ignored.
void CFX_FreeCpTransitionList(CFX_Transition* list);

}  // namespace cfx
