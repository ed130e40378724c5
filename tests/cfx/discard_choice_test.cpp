// Choosing checkpoints to discard on one drive: oldest plain chain links first, then the tips of
// branches, never a checkpoint a copy reads; the space counted (sized on demand), the keep-days
// stop, the current checkpoint last, and the result.
#include "store/discard_choice.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "frame/copy_state.h"
#include "frame/process_state.h"
#include "store/checkpoint_age.h"
#include "store/checkpoint_space.h"
#include "tests/cfx/checkpoint_tree.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

// Drive indexes as the calls take them. A record's driveSet and discardedSet hold drive n as bit 1
// << n, so C: is bit 2 and D: is bit 3.
constexpr std::int32_t kC = 2;
constexpr std::int32_t kD = 3;

/// 10 November 1999 12:00, two hours before the test machine's clock.
constexpr std::uint32_t kToday = DosDateTime(1999, 11, 10, 12, 0);

// Fixture over RemovalTest whose state holds the checkpoint list the choice reads. Each test
// builds that list with BuildList, and its first node becomes the head, which is the current
// checkpoint.
class DiscardChoiceTest : public RemovalTest {
 protected:
  /// The candidates ChooseDiscardCandidate gives one after another, each marked CPTF_DISCARD as
  /// the query marks it, until it gives none.
  Numbers Choices(std::int32_t drive) {
    Numbers chosen;
    // Marking each candidate is what moves the choice on. A record with CPTF_DISCARD is passed
    // over, and the head is given last and only while it is unmarked, so the loop ends on nullptr.
    while (CheckpointRecord* candidate = ChooseDiscardCandidate(state, DriveIndex(drive))) {
      chosen.push_back(candidate->number);
      candidate->flags |= CPTF_DISCARD;
      // Stops after 51 entries, so a choice that never ends shows up as a long list instead of a
      // hang.
      if (chosen.size() > 50) break;
    }
    return chosen;
  }
};

TEST_F(DiscardChoiceTest, AChainGoesOldestFirstAndTheCurrentCheckpointLast) {
  // Nodes are {number, parent}, with -1 for no parent. 3 is the oldest and has one child, so it
  // goes first, then 4 with its one child 5; the head 5 comes only when nothing else is left.
  BuildList(state, {{5, 4}, {4, 3}, {3, -1}});
  EXPECT_EQ(Choices(kC), (Numbers{3, 4, 5}));
}

TEST_F(DiscardChoiceTest, ACheckpointWithTwoChildrenIsPassedOverForTheTipOfABranch) {
  // 3 has two children (6 and 4), so the oldest-first rule gives way to the oldest leaf, 5.
  // Children are counted whether chosen or not, so 3 stays passed over after 5 and 4 go and is
  // taken only as the last record that is not a leaf; the head 6 ends the run.
  BuildList(state, {{6, 3}, {5, 4}, {4, 3}, {3, -1}});
  EXPECT_EQ(Choices(kC), (Numbers{5, 4, 3, 6}));
}

// Further node fields are the drive set, the discarded set, the space in KB, the flags and the
// date; nodes that give only number and parent are on C:.
TEST_F(DiscardChoiceTest, ChoicesFollowTheTree) {
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    Numbers choices;
  } cases[] = {
      {"two branches off the oldest: tips first, oldest tip first",
       {{9, 8}, {8, 2}, {7, 6}, {6, 2}, {5, 4}, {4, 2}, {2, -1}},
       {5, 4, 7, 6, 2, 8, 9}},
      {"a child that is not on the drive does not keep its parent a non-leaf",
       {{6, 5}, {5, 4}, {4, 3, kOnD}, {3, 2}, {2, -1}},
       {2, 3, 5, 6}},
      {"a child discarded on the drive neither",
       {{6, 5}, {5, 3}, {4, 3, kOnC, kOnC}, {3, -1}},
       {3, 5, 6}},
      {"an orphan whose parent is gone is the oldest link", {{6, 5}, {5, 4}, {4, 1}}, {4, 5, 6}},
      {"only the head", {{1, -1}}, {1}},
      {"the head not on the drive is still chosen last",
       {{6, 5, kOnD}, {5, 4}, {4, -1}},
       {4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Freeing the list first keeps one case's records out of the next.
    FreeCheckpointList(state.store.list);
    BuildList(state, c.nodes);
    EXPECT_EQ(Choices(kC), c.choices);
  }
}

TEST_F(DiscardChoiceTest, LeavesAreCheckpointsWithoutALiveChildOnTheDrive) {
  BuildList(
      state,
      {{9, 8}, {8, 7}, {7, 5, kOnD}, {6, 5}, {5, 4}, {4, 3}, {3, -1, kOnC, 0, 100, CPTF_DISCARD}});
  // 6 is marked after building, as a chosen record would be, while 3 carries the mark from its
  // node.
  FindCheckpoint(state, 6)->flags |= CPTF_DISCARD;
  MarkLeavesOnDrive(state, DriveIndex(kC));
  // 7 is not on C: and 6 is chosen: neither keeps 5 from being a leaf. A record off the drive
  // (7) is no leaf when a live child (8) names it; a chosen one (6) may be a leaf itself.
  EXPECT_EQ(NumbersWith(state, CPTF_LEAF), (Numbers{9, 6, 5}));
  MarkLeavesOnDrive(state, DriveIndex(kD));  // only 7 is on D:
  // Leaf marks are set afresh for each drive. 5 loses its mark because 7 is live on D:, and 8, 7,
  // 4 and 3 gain one because nothing live on D: names them.
  EXPECT_EQ(NumbersWith(state, CPTF_LEAF), (Numbers{9, 8, 7, 6, 4, 3}));
}

TEST_F(DiscardChoiceTest, ACheckpointACopyReadsIsNeverChosenWhileTheCopyIsActive) {
  BuildList(state, {{5, 4}, {4, 3}, {3, -1}});
  const CFX_CopyEntry entries[] = {{0, 3}, {0, 9}};
  // While the copy is active 3 is held back, so 4 is the oldest free link and the head 5 follows;
  // 9 names no record and holds nothing back.
  CFX_SetCopyInProgress(state, 1, nullptr, entries, 2);
  EXPECT_EQ(Choices(kC), (Numbers{4, 5}));
  // The marks on 4 and 5 stay, so once the copy is inactive the only candidate left is 3.
  CFX_SetCopyInProgress(state, 0, nullptr, entries, 2);
  EXPECT_EQ(Choices(kC), (Numbers{3}));
}

TEST_F(DiscardChoiceTest, TheQueryMarksUntilEnoughIsFreed) {
  // Space in KB: 6 = 300, 5 = 200, 4 = 200, 3 = 100, chosen in the order 3, 4, 5, then 6.
  BuildList(
      state,
      {{6, 5, kOnC, 0, 300}, {5, 4, kOnC, 0, 200}, {4, 3, kOnC, 0, 200}, {3, -1, kOnC, 0, 100}});
  struct Case {
    std::uint32_t needed;
    std::int32_t includeCurrent;
    std::int32_t result;
    Numbers marked;
  } cases[] = {
      {0, 0, 1, {}},
      {1, 0, 1, {3}},
      {100, 0, 1, {3}},
      {101, 0, 1, {4, 3}},
      {500, 0, 1, {5, 4, 3}},
      {501, 0, 0, {5, 4, 3}},  // all but the current checkpoint: not enough
      {501, 1, 1, {6, 5, 4, 3}},
      {800, 1, 1, {6, 5, 4, 3}},
      {801, 1, 0, {6, 5, 4, 3}},
      {0xFFFFFFFF, 1, 0, {6, 5, 4, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.needed << ", include current " << c.includeCurrent);
    // Each query clears the previous marks first, so each case's marks are its own. A need of 101
    // takes 3 (100) and 4 (300 in all). A need of 501 without the current checkpoint runs out at
    // 500, returns 0 and leaves 5, 4 and 3 marked. With the current checkpoint, 800 is the most
    // that can be freed.
    EXPECT_EQ(CFX_QueryDiscard(state, kC, c.needed, c.includeCurrent, 1), c.result);
    EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), c.marked);
  }
}

TEST_F(DiscardChoiceTest, TheChoiceStopsAtTheFirstCheckpointKeepDaysProtect) {
  BuildList(state,
            {{6, 5, kOnC, 0, 100, 0, kToday}, {5, 4, kOnC, 0, 100, 0, kToday}, {4, 3}, {3, -1}});
  // With one keep day, 6 and 5, dated kToday, are protected; 4 and 3 are not.
  state.frame.keepDays = 1;
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 1000, 1, 0), 1);  // says nothing about the space
  // The walk stops at 5, the first protected candidate, so 5 and the head stay unmarked.
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{4, 3}));
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 1000, 1, 1), 0);  // keep days ignored
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{6, 5, 4, 3}));
  state.frame.keepDays = 0;
  // With keepDays at 0 the dates no longer stop the walk, and 400 KB is reached only once the head
  // 6 is marked as well.
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 400, 1, 0), 1);
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{6, 5, 4, 3}));
}

TEST_F(DiscardChoiceTest, OnlyCheckpointsLiveOnTheDriveCount) {
  BuildList(state, {{7, 6, kOnC | kOnD, 0, 50},
                    {6, 5, kOnC | kOnD, kOnC, 50},  // discarded on C:
                    {5, 4, kOnD, 0, 50},
                    {4, -1, kOnC | kOnD, 0, 50}});
  // On C: only 4 counts, because 6 is discarded there and 5 is absent, so 50 KB falls short of
  // 1000.
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 1000, 0, 1), 0);
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{4}));
  // On D: the chain 4, 5, 6 gives 50 KB each, exactly 150, before the head 7 is needed.
  EXPECT_EQ(CFX_QueryDiscard(state, kD, 150, 0, 1), 1);
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{6, 5, 4}));
}

TEST_F(DiscardChoiceTest, SpaceNotSizedYetIsSizedWhenItIsCountedAndKept) {
  // 5 KB and 3 KB in clusters of 4 KB: 12 KB. No space marker is written.
  machine.WriteFile("C:\\VNTL\\CPS\\000003\\FILES\\A.DAT", std::string(5 * 1024, 'a'));
  machine.WriteFile("C:\\VNTL\\CPS\\000003\\FILES\\B.DAT", std::string(3 * 1024, 'b'));
  BuildList(state, {{4, 3}, {3, -1, kOnC, 0, CFX_SPACE_UNSIZED}});
  // The 12 KB found is exactly what is needed, so 3 alone meets the query.
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 12, 0, 1), 1);
  // The figure found by sizing replaces CFX_SPACE_UNSIZED in the record's entry for C:.
  EXPECT_EQ(FindCheckpoint(state, 3)->spaceKB[kC], 12);
  EXPECT_EQ(Names("C:\\VNTL\\CPS\\000003"), (NameList{"FILES"}));
}

TEST_F(DiscardChoiceTest, SpaceOnADriveCountsOnlyWhatADiscardWouldFree) {
  BuildList(state, {{9, 8, kOnC, 0, 300},
                    {8, 7, kOnC | kOnD, kOnC, 300},
                    {7, 6, kOnC, 0, 300, CPTF_REMOVED | 0x10000000u},
                    {6, -1, kOnD, 0, 300}});
  struct Case {
    std::int32_t number;
    std::int32_t drive;
    std::uint32_t space;
  } cases[] = {{9, kC, 300}, {9, kD, 0}, {8, kC, 0}, {8, kD, 300},
               {6, kC, 0},   {9, 26, 0}, {9, -1, 0}};
  // A record counts its space only on a drive it is on and not discarded on, so 9 on D:, 8 on C:
  // and 6 on C: give 0. The indexes 26 and -1 also give 0.
  for (const Case& c : cases) {
    EXPECT_EQ(CheckpointSpaceOnDrive(state, *FindCheckpoint(state, c.number), DriveIndex(c.drive)),
              c.space)
        << c.number << " on " << c.drive;
  }
  // The removed record 7 is reached through the next links from the head.
  CheckpointRecord* removed = state.store.list.head()->next->next;
  ASSERT_EQ(removed->number, 7);
  // It is on C: with 300 KB, yet it counts nothing there.
  EXPECT_EQ(CheckpointSpaceOnDrive(state, *removed, DriveIndex(kC)), 0u);
}

TEST_F(DiscardChoiceTest, AHugeSumStaysAtTheLargestFigure) {
  BuildList(state, {{4, 3}, {3, 2, kOnC, 0, -16}, {2, -1, kOnC, 0, 100}});  // 0xFFFFFFF0 KB
  // 2 (100 KB) and then 3 (0xFFFFFFF0 KB) sum past 32 bits. The total must not wrap to 0x54 KB, so
  // the need of 0xFFFFFFFF is met with both marked and the head 4 untouched.
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 0xFFFFFFFF, 0, 1), 1);
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{3, 2}));
}

TEST_F(DiscardChoiceTest, ADriveIndexOutOfRangeChoosesNothing) {
  BuildList(state, {{4, 3}, {3, -1, kOnC, 0, 100, CPTF_DISCARD}});
  // 31 still fits a 32-bit drive set, and 32 would shift past it.
  for (std::int32_t drive : {-1, 26, 31, 32, 1000}) {
    EXPECT_EQ(CFX_QueryDiscard(state, drive, 0, 1, 1), 0) << drive;
    EXPECT_EQ(ChooseDiscardCandidate(state, DriveIndex(drive)), nullptr) << drive;
    MarkLeavesOnDrive(state, DriveIndex(drive));
  }
  // A query on a bad drive leaves the earlier marks as they were, so 3 keeps its own mark.
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{3}));  // left as it was
  // MarkLeavesOnDrive sets no leaf mark for such an index either.
  EXPECT_EQ(NumbersWith(state, CPTF_LEAF), (Numbers{}));
}

TEST_F(DiscardChoiceTest, AnEmptyListGivesNoCandidate) {
  EXPECT_EQ(ChooseDiscardCandidate(state, DriveIndex(kC)), nullptr);
  // With no records a need of 10 cannot be met, while a need of 0 succeeds before any choice is
  // made.
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 10, 1, 1), 0);
  EXPECT_EQ(CFX_QueryDiscard(state, kC, 0, 1, 1), 1);
}

// The choice as one marks the leaves and walks the list again for every candidate: what the
// query, which keeps its choice up to date instead, must agree with in every mark and result.
namespace reference {

// Marks every visible record a leaf, then clears the mark of the parent of each record that is
// live on the drive: on it, not chosen and not discarded there. A parent number with no record
// clears nothing.
void MarkLeaves(LibraryState& state, std::int32_t drive) {
  const std::uint32_t bit = 1u << drive;
  for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
    r->flags |= CPTF_LEAF;
  }
  for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
    if ((r->driveSet & bit) == 0 || (r->flags & CPTF_DISCARD) != 0 ||
        (r->discardedSet & bit) != 0) {
      continue;
    }
    if (CheckpointRecord* parent = FindCheckpoint(state, r->parentNumber)) {
      parent->flags &= ~CPTF_LEAF;
    }
  }
}

// Marks the leaves again on each call, then keeps the last qualifying record in list order three
// ways: any record, a leaf, or a record that is not a leaf.
CheckpointRecord* Choose(LibraryState& state, std::int32_t drive) {
  MarkLeaves(state, drive);
  const std::uint32_t bit = 1u << drive;
  CheckpointRecord* head = state.store.list.head();
  const std::vector<std::int32_t> copied = CheckpointsBeingCopied(state);
  CheckpointRecord* oldest = nullptr;
  CheckpointRecord* leaf = nullptr;
  CheckpointRecord* other = nullptr;
  for (CheckpointRecord* r = head; r != nullptr; r = NextVisible(r)) {
    // The head is never taken in this walk; it is the fallback at the end, even when it is not on
    // the drive.
    if (r == head || (r->flags & CPTF_DISCARD) != 0 || (r->driveSet & bit) == 0 ||
        (r->discardedSet & bit) != 0 ||
        std::find(copied.begin(), copied.end(), r->number) != copied.end()) {
      continue;
    }
    oldest = r;
    ((r->flags & CPTF_LEAF) != 0 ? leaf : other) = r;
  }
  // The oldest wins only with exactly one child among all visible records, on any drive and marked
  // or not; with none or with two or more the choice falls through to the leaf.
  if (oldest != nullptr) {
    int children = 0;
    for (CheckpointRecord* r = head; r != nullptr; r = NextVisible(r)) {
      if (r->parentNumber == oldest->number) ++children;
    }
    if (children == 1) return oldest;
  }
  if (leaf != nullptr) return leaf;
  if (other != nullptr) return other;
  // The head is given only while unmarked, so once it is marked nothing is left and the caller's
  // loop ends.
  return (head->flags & CPTF_DISCARD) != 0 ? nullptr : head;
}

std::int32_t Query(LibraryState& state, std::int32_t drive, std::uint32_t needed,
                   std::int32_t includeCurrent, std::int32_t ignoreKeepDays) {
  // The list is compacted and every discard mark cleared before the current line is marked, so
  // each query starts with no record marked.
  CompactCheckpointList(state);
  for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
    r->flags &= ~CPTF_DISCARD;
  }
  MarkCurrentLine(state);
  // A need of 0 succeeds without choosing or marking anything.
  if (needed == 0) return 1;
  // 64 bits, so adding 32-bit figures such as 0xFFFFFFF0 and 100 cannot wrap.
  std::uint64_t freed = 0;
  for (;;) {
    CheckpointRecord* candidate =
        state.store.list.head() == nullptr ? nullptr : Choose(state, drive);
    // Reaching the head without includeCurrent ends the walk, and the result then rests on what
    // was freed so far.
    if (candidate == nullptr || (candidate == state.store.list.head() && includeCurrent == 0)) {
      return freed >= needed ? 1 : 0;
    }
    // A kept candidate ends the query with 1 before it is marked, whatever has been freed.
    if (ignoreKeepDays == 0 && CFX_KeepCheckpoint(state, candidate) == 1) return 1;
    candidate->flags |= CPTF_DISCARD;
    freed += CheckpointSpaceOnDrive(state, *candidate, DriveIndex(drive));
    if (freed >= needed) return 1;
  }
}

}  // namespace reference

TEST_F(DiscardChoiceTest, TheQueryChoosesAsMarkingAndWalkingForEveryChoiceWould) {
  // Random trees on C: and D:: equal numbers, missing and looping parents, checkpoints off the
  // drive or discarded on it, held removed records, young ones, copies; each list built twice.
  std::mt19937 random(19991110);
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  LibraryState other(machine.machine());
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const int size = 1 + pick(30);
    std::vector<Node> nodes;
    for (int i = 0; i < size; ++i) {
      // Numbers run from 1 to size and may repeat. One parent in four is -1, and the rest run up
      // to size + 2, so some name no record.
      Node node{1 + pick(size), pick(4) == 0 ? -1 : 1 + pick(size + 2)};
      node.driveSet = static_cast<std::uint32_t>(pick(3) + 1) << 2;  // C:, D: or both
      // One record in five is discarded on C: or D:, masked by its drive set so that only a drive
      // it is on can be named.
      node.discardedSet = pick(5) == 0 ? node.driveSet & (kOnC << pick(2)) : 0;
      node.spaceKB = pick(300);
      node.flags = pick(12) == 0 ? CPTF_REMOVED | 0x20000000u : 0;
      node.dateTime = pick(4) == 0 ? kToday : kLongAgo;
      nodes.push_back(node);
    }
    std::vector<CFX_CopyEntry> copies;
    // Zero to two copy entries, each naming a number that may be on the list.
    for (int i = pick(3); i > 0; --i) copies.push_back({0, 1 + pick(size)});
    const std::int32_t drive = pick(2) == 0 ? kC : kD;
    const std::uint32_t needed = pick(8) == 0 ? 0 : static_cast<std::uint32_t>(pick(3000));
    const std::int32_t includeCurrent = pick(2);
    const std::int32_t ignoreKeepDays = pick(2);
    for (LibraryState* s : {&state, &other}) {
      FreeCheckpointList(s->store.list);
      BuildList(*s, nodes);
      s->frame.keepDays = pick(2);
      CFX_SetCopyInProgress(*s, pick(3) == 0 ? 0 : 1, nullptr, copies.data(),
                            static_cast<std::int32_t>(copies.size()));
    }
    other.frame.keepDays = state.frame.keepDays.load();
    other.frame.copyState.Set(state.frame.copyState.Get());

    const std::int32_t result =
        CFX_QueryDiscard(state, drive, needed, includeCurrent, ignoreKeepDays);
    // The query must agree with the reference in its result and then in the flags of every record.
    EXPECT_EQ(result, reference::Query(other, drive, needed, includeCurrent, ignoreKeepDays));
    const CheckpointRecord* mine = state.store.list.head();
    const CheckpointRecord* theirs = other.store.list.head();
    // The raw next links are walked, so removed records are compared too, and the flags include
    // the leaf marks each side left.
    for (; mine != nullptr && theirs != nullptr; mine = mine->next, theirs = theirs->next) {
      ASSERT_EQ(mine->number, theirs->number);
      EXPECT_EQ(mine->flags, theirs->flags) << "checkpoint " << mine->number;
    }
    // Both lists must end together.
    EXPECT_EQ(mine, nullptr);
    EXPECT_EQ(theirs, nullptr);
  }
}

TEST_F(DiscardChoiceTest, TheExportRunsOnTheProcessState) {
  ExportScope scope(state);
  BuildList(state, {{5, 4}, {4, 3}, {3, -1}});
  // The exported form takes no state and acts on the one ExportScope installed. Here it marks 3
  // and 4 and leaves the head 5.
  EXPECT_EQ(::CFX_QueryDiscard(kC, 150, 0, 1), 1);
  EXPECT_EQ(NumbersWith(state, CPTF_DISCARD), (Numbers{4, 3}));
  // A drive index of -1 gives 0 through the export as well.
  EXPECT_EQ(::CFX_QueryDiscard(-1, 150, 0, 1), 0);
}

}  // namespace
}  // namespace cfx
