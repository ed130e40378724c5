/*
 * Works out the way between two checkpoints from the parent markers in their folders on the
 * monitored drives. Each lookup uses the first monitored drive that holds the checkpoint's folder.
 * AncestorChain records the target's links, and MakeTransitionList climbs from the start until it
 * meets them, then walks them back down. The C entry points copy the result into a malloc'd array.
 */
#include "restore/transition_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "platform/files.h"
#include "store/parent_marker.h"

namespace cfx {
namespace {

// An empty path is refused without asking the file system; otherwise the attributes must be
// readable and carry the directory bit.
bool IsFolder(LibraryState& state, const std::string& path) {
  std::uint32_t attributes = 0;
  return !path.empty() && state.machine.files().GetAttributes(path, attributes) == 0 &&
         (attributes & plat::attr::kDirectory) != 0;
}

/// The live folder of `number` on the first monitored drive that holds it; empty for none.
std::string FirstCheckpointFolder(LibraryState& state, std::int32_t number) {
  for (const DriveIndex drive : DriveSet(state.frame.monitoredDrives.load()).Letters()) {
    std::string folder = CheckpointFolder(state, drive, number);
    if (IsFolder(state, folder)) return folder;
  }
  return {};
}

/// Keeps the steps between equal or adjacent numbers, in their order.
void DropNonAdjacentSteps(std::vector<CFX_Transition>& steps) {
  std::erase_if(steps, [](const CFX_Transition& step) {
    const std::int64_t distance =
        std::int64_t{step.fromCheckpoint} - std::int64_t{step.toCheckpoint};
    // Both numbers are widened to 64 bits so the difference cannot overflow, as from 0x7FFFFFFF to
    // -1 would in 32 bits.
    return distance < -1 || distance > 1;
  });
}

}  // namespace

std::int32_t ParentCheckpoint(LibraryState& state, std::int32_t number) {
  if (number < 1) return -1;
  const std::string folder = FirstCheckpointFolder(state, number);
  return folder.empty() ? -1 : ReadParentMarker(state, folder);
}

bool CheckpointFolderExists(LibraryState& state, std::int32_t number) {
  return !FirstCheckpointFolder(state, number).empty();
}

std::vector<CFX_Transition> AncestorChain(LibraryState& state, std::int32_t to) {
  std::vector<CFX_Transition> chain;
  // Seeding `to` ends the chain when a marker leads back to it.
  std::unordered_set<std::int32_t> met{to};
  for (std::int32_t hand = to; hand > 1;) {
    const std::int32_t parent = ParentCheckpoint(state, hand);
    if (!CheckpointFolderExists(state, parent) || !met.insert(parent).second) break;
    chain.push_back({hand, parent});
    hand = parent;
  }
  return chain;
}

std::vector<CFX_Transition> MakeTransitionList(LibraryState& state, std::int32_t from,
                                               std::int32_t to) {
  std::vector<CFX_Transition> steps{{from, from}};
  if (from != to) {
    const std::vector<CFX_Transition> chain = AncestorChain(state, to);
    // This step is added even when `from` has no parent (-1); such a step is dropped later unless
    // its numbers are adjacent.
    std::int32_t up = ParentCheckpoint(state, from);
    steps.push_back({from, up});
    // Up from `from` until the way meets the chain of `to` (then down it) or reaches `to`.
    std::unordered_set<std::int32_t> met{from, up};
    while (up != to) {
      const auto joint = std::find_if(chain.begin(), chain.end(), [up](const CFX_Transition& t) {
        return t.toCheckpoint == up;
      });
      if (joint != chain.end()) {
        // The reverse iterator starts at the joint and runs to the chain's front, flipping each
        // link to go from parent to child down to `to`. With chain (3,2) (2,1) met at 2, only
        // (2,3) is added.
        for (auto down = std::make_reverse_iterator(joint + 1); down != chain.rend(); ++down) {
          steps.push_back({down->toCheckpoint, down->fromCheckpoint});
        }
        break;
      }
      const std::int32_t next = ParentCheckpoint(state, up);
      // A missing parent, a folder found nowhere, or a number already met stops the climb, so
      // looping markers cannot hang it.
      if (next < 1 || !CheckpointFolderExists(state, next) || !met.insert(next).second) break;
      steps.push_back({up, next});
      up = next;
    }
  }
  DropNonAdjacentSteps(steps);
  return steps;
}

std::int32_t CFX_MakeCpTransitionList(LibraryState& state, std::int32_t from, std::int32_t to,
                                      CFX_Transition** list) {
  if (list == nullptr) return 0;
  *list = nullptr;
  const std::vector<CFX_Transition> steps = MakeTransitionList(state, from, to);
  // A plain C array: front ends written in C hold it until they give it back.
  auto* array = static_cast<CFX_Transition*>(std::malloc(steps.size() * sizeof(CFX_Transition)));
  if (array == nullptr) return 0;
  std::memcpy(array, steps.data(), steps.size() * sizeof(CFX_Transition));
  *list = array;
  return static_cast<std::int32_t>(steps.size());
}

void CFX_FreeCpTransitionList(CFX_Transition* list) {
  std::free(list);
}

}  // namespace cfx
