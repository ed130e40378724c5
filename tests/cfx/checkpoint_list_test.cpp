/*
 * Exercises the in-memory checkpoint list: NewCheckpointRecord creates records and, when asked,
 * links them in descending number order; PutCheckpointAtHead links a record made without
 * insertion; CompactCheckpointList and FreeCheckpointList release records; FindCheckpoint and
 * NextVisible look records up while passing over removed ones. Each test works on the fixture's
 * single LibraryState, whose store.list holds the head and the count. A seeded random run checks
 * that FindCheckpoint's index agrees with a plain walk after every change, and MarkCurrentLine is
 * checked on parent chains, gaps and loops. The last test reaches the same list through the
 * exported functions.
 */
#include "frame/checkpoint_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

struct Entry {
  std::int32_t number;
  std::int32_t parent;
  std::uint32_t flags = 0;
};

class CheckpointListTest : public ::testing::Test {
 protected:
  /// Inserts the records in the order given, in number order.
  void Build(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
      CheckpointRecord* record = NewCheckpointRecord(state, e.number, true);
      ASSERT_NE(record, nullptr);
      // Parent and flags are set after insertion, so only the number decides where the record
      // lands.
      record->parentNumber = e.parent;
      record->flags = e.flags;
    }
  }

  /// The numbers of every record, removed ones included, in list order.
  std::vector<std::int32_t> AllNumbers() const {
    std::vector<std::int32_t> numbers;
    for (const CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
      numbers.push_back(r->number);
    }
    return numbers;
  }

  /// The numbers of the records that carry `flag`, in list order.
  std::vector<std::int32_t> NumbersWith(std::uint32_t flag) const {
    std::vector<std::int32_t> numbers;
    for (const CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
      if ((r->flags & flag) != 0) numbers.push_back(r->number);
    }
    return numbers;
  }

  // machine must be declared before state, because state is built from machine.machine() and
  // members are initialised in declaration order.
  TestMachine machine;
  LibraryState state{machine.machine()};
};

using Numbers = std::vector<std::int32_t>;

// Numbers 3, 5, 4 give 5, 4, 3; a second 4 goes after the first 4 and before 3, so equal numbers
// keep the order they came in.
TEST_F(CheckpointListTest, InsertionKeepsNumbersDescendingAndEqualNumbersInInsertionOrder) {
  Build({{3, -1}, {5, -1}, {4, -1}});
  EXPECT_EQ(AllNumbers(), (Numbers{5, 4, 3}));
  CheckpointRecord* firstFour = state.store.list.head()->next;

  CheckpointRecord* secondFour = NewCheckpointRecord(state, 4, true);
  ASSERT_NE(secondFour, nullptr);
  EXPECT_EQ(firstFour->next, secondFour);
  EXPECT_EQ(secondFour->next->number, 3);

  Build({{9, -1}, {1, -1}});  // a new head, and a new tail
  EXPECT_EQ(AllNumbers(), (Numbers{9, 5, 4, 4, 3, 1}));
  EXPECT_EQ(state.store.list.count(), 6);
}

// A record made with insert false is unlinked (next is null) yet already counted, so the count is
// 2 while the walk shows only 7.
TEST_F(CheckpointListTest, RecordMadeWithoutInsertionIsCountedAndLeftToTheCaller) {
  Build({{7, 6}});
  CheckpointRecord* record = NewCheckpointRecord(state, 8, false);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->next, nullptr);
  EXPECT_EQ(AllNumbers(), (Numbers{7}));
  EXPECT_EQ(state.store.list.count(), 2);

  PutCheckpointAtHead(state, record);  // as checkpoint creation puts it
  EXPECT_EQ(AllNumbers(), (Numbers{8, 7}));
  EXPECT_EQ(FindCheckpoint(state, 8), record);
  PutCheckpointAtHead(state, record);  // already linked: stays where it is
  EXPECT_EQ(AllNumbers(), (Numbers{8, 7}));
}

// Each pass adds another record 1 to the same list, and only the new record is checked; a set bit
// n in monitoredDrives makes drive n unsized, so 0x80000001 gives drives 0 and 31.
TEST_F(CheckpointListTest, NewRecordIsZeroedWithSpaceUnsizedOnMonitoredDrivesOnly) {
  struct Case {
    std::uint32_t monitored;
    std::vector<int> unsized;
  } cases[] = {
      {0x0000000C, {2, 3}},  // C: and D:
      {0x00000000, {}},
      {0x80000001, {0, 31}},
  };
  for (const Case& c : cases) {
    state.frame.monitoredDrives = c.monitored;
    CheckpointRecord* record = NewCheckpointRecord(state, 1, true);
    ASSERT_NE(record, nullptr);
    for (int drive = 0; drive < 32; ++drive) {
      const bool unsized = std::find(c.unsized.begin(), c.unsized.end(), drive) != c.unsized.end();
      EXPECT_EQ(record->spaceKB[drive], unsized ? CFX_SPACE_UNSIZED : CFX_SPACE_NONE)
          << "monitored " << std::hex << c.monitored << std::dec << ", drive " << drive;
    }
    EXPECT_EQ(record->number, 1);
    EXPECT_EQ(record->flags, 0u);
    EXPECT_EQ(record->dateTime, 0u);
    EXPECT_EQ(record->description[0], '\0');
    EXPECT_EQ(record->driveSet | record->changedSet | record->discardedSet, 0u);
  }
}

// Records 8 and 4 carry CPTF_REMOVED with no hold bit and are freed; 7 and 5 are kept by
// 0x10000000 and 0x80000000; 6 carries only CPTF_DELETE, which on its own frees nothing.
TEST_F(CheckpointListTest, CompactionFreesRemovedRecordsUnlessAHoldBitKeepsThem) {
  Build({{9, 8},
         {8, 7, CPTF_REMOVED},
         {7, 6, CPTF_REMOVED | 0x10000000},
         {6, 5, CPTF_DELETE},
         {5, 4, CPTF_REMOVED | 0x80000000},
         {4, 3, CPTF_REMOVED | CPTF_DELETE}});
  CompactCheckpointList(state);
  EXPECT_EQ(AllNumbers(), (Numbers{9, 7, 6, 5}));
  EXPECT_EQ(state.store.list.count(), 4);
}

// Removing the head makes the next kept record the head; removing the last one leaves a null head
// and a count of 0.
TEST_F(CheckpointListTest, CompactionMovesTheHeadAndCanEmptyTheList) {
  Build({{3, 2, CPTF_REMOVED}, {2, 1}, {1, -1, CPTF_REMOVED}});
  CompactCheckpointList(state);
  ASSERT_NE(state.store.list.head(), nullptr);
  EXPECT_EQ(state.store.list.head()->number, 2);
  EXPECT_EQ(state.store.list.count(), 1);

  state.store.list.head()->flags |= CPTF_REMOVED;
  CompactCheckpointList(state);
  EXPECT_EQ(state.store.list.head(), nullptr);
  EXPECT_EQ(state.store.list.count(), 0);
}

// FindCheckpoint returns the removed head 6 but not the removed 4, and of the two 3s it returns
// the first; NextVisible passes over removed records, so from 5 it skips 4 and lands on the first
// 3.
TEST_F(CheckpointListTest, FindExaminesTheHeadWithoutAVisibilityTestAndSkipsRemovedRecords) {
  Build({{6, 5, CPTF_REMOVED}, {5, 4}, {4, 3, CPTF_REMOVED}, {3, -1}, {3, -1}});
  EXPECT_EQ(FindCheckpoint(state, 6), state.store.list.head());
  EXPECT_EQ(FindCheckpoint(state, 4), nullptr);
  EXPECT_EQ(FindCheckpoint(state, 9), nullptr);
  CheckpointRecord* three = FindCheckpoint(state, 3);
  ASSERT_NE(three, nullptr);
  EXPECT_NE(three->next, nullptr);  // the first of the two

  EXPECT_EQ(NextVisible(state.store.list.head())->number, 5);
  EXPECT_EQ(NextVisible(FindCheckpoint(state, 5)), three);
  EXPECT_EQ(NextVisible(three->next), nullptr);
}

/// FindCheckpoint as a walk from the head: what the index must agree with.
CheckpointRecord* WalkToNumber(CheckpointRecord* head, std::int32_t number) {
  for (CheckpointRecord* record = head; record != nullptr; record = NextVisible(record)) {
    if (record->number == number) return record;
  }
  return nullptr;
}

TEST_F(CheckpointListTest, FindThroughTheIndexAgreesWithAWalkAfterEveryChange) {
  // Random insertions (many of equal numbers), new heads of any number (numbering that
  // started again at 1), removals with and without hold bits, compactions and freeing.
  std::mt19937 random(20240611);
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  std::vector<CheckpointRecord*> linked;
  for (int step = 0; step < 3000; ++step) {
    // Of each 100 picks, 45 insert, 10 make a record and put it at the head, 30 mark a linked
    // record removed (a quarter of them with hold bit 0x10000000), 13 compact and 2 free the list;
    // a removal pick with nothing linked falls through to compaction.
    const int action = pick(100);
    if (action < 45) {
      CheckpointRecord* record = NewCheckpointRecord(state, pick(40), true);
      ASSERT_NE(record, nullptr);
      linked.push_back(record);
    } else if (action < 55) {
      CheckpointRecord* record = NewCheckpointRecord(state, pick(40), false);
      ASSERT_NE(record, nullptr);
      PutCheckpointAtHead(state, record);
      linked.push_back(record);
    } else if (action < 85 && !linked.empty()) {
      CheckpointRecord* record =
          linked[static_cast<std::size_t>(pick(static_cast<int>(linked.size())))];
      record->flags |= CPTF_REMOVED | (pick(4) == 0 ? 0x10000000u : 0u);
    } else if (action < 98) {
      CompactCheckpointList(state);
      // Compaction frees removed records that lack a hold bit, so linked is rebuilt from the list
      // to drop pointers to freed records.
      linked.clear();
      for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = r->next) {
        linked.push_back(r);
      }
    } else {
      FreeCheckpointList(state.store.list);
      linked.clear();
    }
    // The range -1 to 41 also covers numbers no record can carry, since pick(40) gives only 0 to
    // 39.
    for (std::int32_t number = -1; number <= 41; ++number) {
      ASSERT_EQ(FindCheckpoint(state, number), WalkToNumber(state.store.list.head(), number))
          << "number " << number << " after step " << step;
    }
  }
}

// From head 7 the parents lead to 6 and then 3, whose parent -1 ends the line; the old mark on 5
// is cleared, and 4 is not on the line.
TEST_F(CheckpointListTest, MarkCurrentLineFollowsParentsFromTheHead) {
  Build({{7, 6}, {6, 3}, {5, 4, CPTF_CURRENT_LINE}, {4, 3}, {3, -1}});
  MarkCurrentLine(state);
  EXPECT_EQ(NumbersWith(CPTF_CURRENT_LINE), (Numbers{7, 6, 3}));
}

// The head's parent 8 is removed, so only 9 is marked and 7 is never reached.
TEST_F(CheckpointListTest, MarkCurrentLineStopsAtAMissingOrRemovedParent) {
  Build({{9, 8}, {8, 7, CPTF_REMOVED}, {7, 6}});
  MarkCurrentLine(state);
  EXPECT_EQ(NumbersWith(CPTF_CURRENT_LINE), (Numbers{9}));
}

// Marking stops at a parent that is already marked, so each record on a loop is marked once.
TEST_F(CheckpointListTest, MarkCurrentLineEndsOnAParentLoop) {
  const std::vector<Entry> lists[] = {
      {{9, 8}, {8, 7}, {7, 9}, {6, 5}},  // 7 names the head
      {{5, 5}, {4, 3}},                  // the head names itself
      {{5, 4}, {4, 3}, {3, 4}},          // a loop below the head
  };
  const Numbers marked[] = {{9, 8, 7}, {5}, {5, 4, 3}};
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    FreeCheckpointList(state.store.list);
    Build(lists[i]);
    MarkCurrentLine(state);
    EXPECT_EQ(NumbersWith(CPTF_CURRENT_LINE), marked[i]) << "list " << i;
  }
}

// A hold bit does not keep a record from being freed together with the whole list.
TEST_F(CheckpointListTest, FreeingTheListEmptiesIt) {
  Build({{2, 1}, {1, -1, CPTF_REMOVED | 0x20000000}});
  FreeCheckpointList(state.store.list);
  EXPECT_EQ(state.store.list.head(), nullptr);
  EXPECT_EQ(state.store.list.count(), 0);
  MarkCurrentLine(state);  // an empty list is left alone
  EXPECT_EQ(CFX_GetCheckpointCount(state), 0);
}

// ExportScope makes the global exports act on this state; the count takes in the held removed
// record 6, while CFX_GetNextCpt passes over it when walking from the head.
TEST_F(CheckpointListTest, FrontEndWalksTheListThroughTheExports) {
  ExportScope scope(state);
  Build({{8, 7}, {7, 6, CPTF_REMOVED}, {6, 5, CPTF_REMOVED | 0x40000000}, {5, 4}, {4, 3}});
  CheckpointRecord* held = state.store.list.head()->next->next;

  EXPECT_EQ(::CFX_GetCheckpointCount(), 4);  // 7 freed, 6 held and counted
  Numbers walked;
  for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = ::CFX_GetNextCpt(r)) {
    walked.push_back(r->number);
  }
  EXPECT_EQ(walked, (Numbers{8, 5, 4}));
  EXPECT_EQ(::CFX_GetNextCpt(held)->number, 5);  // a held record still leads on
  EXPECT_EQ(::CFX_GetNextCpt(nullptr), nullptr);
}

}  // namespace
}  // namespace cfx
