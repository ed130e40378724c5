// The way between two checkpoints: up to the common ancestor and down again, the filter that
// keeps only adjacent steps, parents read from the first monitored drive holding a folder,
// parent markers that loop, and the exported list a front end owns.
#include "restore/transition_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/restore_check_fixture.h"

namespace cfx {
namespace {

using Steps = std::vector<std::pair<std::int32_t, std::int32_t>>;

/// A checkpoint folder on C: with its parent (-1: none).
struct Link {
  std::int32_t number;
  std::int32_t parent;
};

// Reduces each transition to its from and to numbers, so a whole list compares with one EXPECT_EQ
// and prints readably when it differs.
Steps AsSteps(const std::vector<CFX_Transition>& list) {
  Steps steps;
  for (const CFX_Transition& t : list) steps.emplace_back(t.fromCheckpoint, t.toCheckpoint);
  return steps;
}

TEST(TransitionListTest, TheWayBetweenTwoCheckpoints) {
  struct Case {
    const char* name;
    std::vector<Link> links;
    std::int32_t from, to;
    Steps expected;
  };
  // Every expected list opens with the pair {from, from}, then the steps up from the start and
  // down to the target; steps between non-adjacent numbers are left out, so the longer branch
  // keeps {8, 7} and then {4, 5} but drops {7, 4}.
  const std::vector<Case> cases = {
      {"straight up",
       {{5, 4}, {4, 3}, {3, 2}, {2, 1}, {1, -1}},
       5,
       2,
       {{5, 5}, {5, 4}, {4, 3}, {3, 2}}},
      {"through a checkpoint made after a restore",
       {{5, 4}, {4, 2}, {3, 2}, {2, 1}, {1, -1}},
       5,
       3,
       {{5, 5}, {5, 4}, {2, 3}}},
      {"from and to the same checkpoint", {{5, 4}, {4, 3}}, 5, 5, {{5, 5}}},
      {"to the parent", {{5, 4}, {4, 3}}, 5, 4, {{5, 5}, {5, 4}}},
      {"to a parent that is not adjacent", {{7, 4}, {4, 3}}, 7, 4, {{7, 7}}},
      {"down a longer branch",
       {{8, 7}, {7, 4}, {6, 5}, {5, 4}, {4, 3}, {3, -1}},
       8,
       6,
       {{8, 8}, {8, 7}, {4, 5}, {5, 6}}},
      {"the first checkpoint as start", {{1, -1}, {2, 1}, {3, 2}}, 1, 3, {{1, 1}}},
      {"a parent whose folder is gone ends the way up",
       {{6, 5}, {5, 4}, {3, 2}},
       6,
       3,
       {{6, 6}, {6, 5}}},
      {"a parent marker naming its own checkpoint",
       {{4, 4}, {3, 2}, {2, 1}},
       4,
       2,
       {{4, 4}, {4, 4}}},
      {"parent markers that loop through a descendant",
       {{6, 5}, {5, 6}, {3, 2}, {2, 1}},
       6,
       3,
       {{6, 6}, {6, 5}}},
      {"a target whose ancestors loop",
       {{6, 5}, {5, 2}, {3, 2}, {2, 3}},
       6,
       3,
       {{6, 6}, {6, 5}, {2, 3}}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh setup with only C: monitored, so no folder or parent marker carries
    // over from the case before.
    RestoreCheckSetup setup(kDriveC);
    // A parent of -1 records a folder with no parent; a number that appears only as a parent, like
    // 4 in the gone-folder case, has no folder at all.
    for (const Link& link : c.links) setup.Checkpoint("C", link.number, link.parent);
    EXPECT_EQ(AsSteps(MakeTransitionList(setup.state, c.from, c.to)), c.expected) << c.name;
  }
}

TEST(TransitionListTest, ParentsComeFromTheFirstMonitoredDriveThatHoldsTheFolder) {
  RestoreCheckSetup setup(kDriveD | kDriveE);
  setup.Checkpoint("C", 5, 2);  // C: is not monitored
  setup.Checkpoint("E", 5, 4);
  setup.Checkpoint("D", 4, 3);
  // Folder 4 exists on both D: and E: with different parents; D: is searched first, so 4's parent
  // reads as 3, not 1.
  setup.Checkpoint("E", 4, 1);
  setup.Checkpoint("E", 3, -1);
  EXPECT_EQ(ParentCheckpoint(setup.state, 5), 4);
  EXPECT_EQ(ParentCheckpoint(setup.state, 4), 3);
  EXPECT_EQ(ParentCheckpoint(setup.state, 3), -1);
  // Number 9 has no folder and 0 none either, so both give -1, as a missing parent does.
  EXPECT_EQ(ParentCheckpoint(setup.state, 9), -1);
  EXPECT_EQ(ParentCheckpoint(setup.state, 0), -1);
  EXPECT_TRUE(CheckpointFolderExists(setup.state, 3));
  // 2 is named only as a parent on the unmonitored C:, so no folder of it is found.
  EXPECT_FALSE(CheckpointFolderExists(setup.state, 2));
  // The chain stops at 3, whose parent is -1, and has no {from, from} opener.
  EXPECT_EQ(AsSteps(AncestorChain(setup.state, 5)), (Steps{{5, 4}, {4, 3}}));
  EXPECT_EQ(AsSteps(MakeTransitionList(setup.state, 5, 3)), (Steps{{5, 5}, {5, 4}, {4, 3}}));
}

TEST(TransitionListTest, TheExportedListBelongsToTheCaller) {
  RestoreCheckSetup setup(kDriveC);
  for (const Link& link : std::vector<Link>{{5, 4}, {4, 2}, {3, 2}, {2, 1}, {1, -1}}) {
    setup.Checkpoint("C", link.number, link.parent);
  }
  const ExportScope scope(setup.state);
  CFX_Transition* list = nullptr;
  // The return value is the number of entries written; the caller frees the array with
  // CFX_FreeCpTransitionList.
  ASSERT_EQ(::CFX_MakeCpTransitionList(5, 3, &list), 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(AsSteps({list, list + 3}), (Steps{{5, 5}, {5, 4}, {2, 3}}));
  ::CFX_FreeCpTransitionList(list);

  // With no place to store the pointer nothing is built and the count is 0; freeing null is
  // accepted too.
  EXPECT_EQ(::CFX_MakeCpTransitionList(5, 3, nullptr), 0);
  ::CFX_FreeCpTransitionList(nullptr);
}

}  // namespace
}  // namespace cfx
