// Checkpoint numbers written into a message: ascending, runs of three or more as "first-last",
// only the records that carry the mask and are not removed, and a long list cut short.
#include "monitor/checkpoint_list_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/process_state.h"
#include "tests/cfx/checkpoint_tree.h"
#include "tests/cfx/export_scope.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

// AppendNumberList appends after the existing text, and a room of 1000 is never reached here; a
// run needs three consecutive numbers, and one ending at 2147483647 is still written as a range.
TEST(CheckpointListTextTest, RunsOfThreeOrMoreAreWrittenAsRanges) {
  struct Case {
    std::vector<std::int32_t> numbers;
    const char* list;
  } cases[] = {
      {{12}, "12"},
      {{4, 5}, "4, 5"},
      {{4, 5, 6, 7, 8, 9}, "4-9"},
      {{3, 4, 5, 7, 8, 10}, "3-5, 7, 8, 10"},
      {{1, 2, 3, 5, 6, 7, 9}, "1-3, 5-7, 9"},
      {{7, 7, 8}, "7, 7, 8"},  // the same number twice is no run
      {{2147483645, 2147483646, 2147483647}, "2147483645-2147483647"},
  };
  for (const Case& c : cases) {
    std::string text = "Discard: ";
    AppendNumberList(text, c.numbers, 1000);
    EXPECT_EQ(text, std::string("Discard: ") + c.list);
  }
}

// maxLength bounds the whole text, prefix included, and "..." is added only if it fits: at 12 the
// items up to 5 plus "..." take exactly 12, at 5 only "..." fits, at 2 nothing is added, and after
// "abc" a room of 4 has no place for "...".
TEST(CheckpointListTextTest, AListLongerThanTheRoomEndsAfterTheLastItemThatFits) {
  const std::vector<std::int32_t> numbers = {1, 3, 5, 7, 9};  // "1, 3, 5, 7, 9": 13 characters
  struct Case {
    const char* text;
    std::size_t maxLength;
    const char* result;
  } cases[] = {
      {"", 13, "1, 3, 5, 7, 9"},
      {"", 12, "1, 3, 5, ..."},
      {"", 6, "1, ..."},
      {"", 5, "..."},
      {"", 3, "..."},
      {"", 2, ""},
      {"abc", 8, "abc..."},
      {"abc", 9, "abc1, ..."},
      {"abc", 4, "abc"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    AppendNumberList(text, numbers, c.maxLength);
    EXPECT_EQ(text, c.result) << c.text << " in " << c.maxLength;
    // The text must stay within the room, or within the prefix's own length when that is larger.
    EXPECT_LE(text.size(), std::max(c.maxLength, std::strlen(c.text)));
  }
}

class CheckpointListTextStateTest : public ::testing::Test {
 protected:
  CheckpointListTextStateTest() {
    // Numbers run from 10 down to 3 on C:; 9 carries CPTF_DELETE instead of CPTF_DISCARD, and 6 is
    // removed.
    BuildList(state, {{10, 8, kOnC, 0, 100, CPTF_DISCARD},
                      {9, 8, kOnC, 0, 100, CPTF_DELETE},
                      {8, 7, kOnC, 0, 100, CPTF_DISCARD},
                      {7, 6, kOnC, 0, 100, CPTF_DISCARD},
                      {6, 5, kOnC, 0, 100, CPTF_DISCARD | CPTF_REMOVED},
                      {5, 4, kOnC, 0, 100, CPTF_DISCARD},
                      {4, 3, kOnC, 0, 100, CPTF_DISCARD},
                      {3, -1, kOnC, 0, 100, CPTF_DISCARD}});
  }

  tolvane::test::TestMachine machine;
  LibraryState state{machine.machine()};
};

TEST_F(CheckpointListTextStateTest, TheRecordsThatShareABitWithTheMaskAndAreNotRemoved) {
  std::string text = "Checkpoints ";
  // The return counts matched records: with CPTF_DISCARD that is 3, 4, 5, 7, 8 and 10, six in all;
  // adding CPTF_DELETE brings in 9, which joins 7 to 10 into one run.
  EXPECT_EQ(CFX_AddCpsToMsg(state, text, CPTF_DISCARD, 300), 6);
  EXPECT_EQ(text, "Checkpoints 3-5, 7, 8, 10");
  text.clear();
  EXPECT_EQ(CFX_AddCpsToMsg(state, text, CPTF_DISCARD | CPTF_DELETE, 300), 7);
  EXPECT_EQ(text, "3-5, 7-10");
  text = "unchanged";
  // No record carries CPTF_LEAF, and a mask of 0 shares no bit, so both return 0 and leave the
  // text as it was.
  EXPECT_EQ(CFX_AddCpsToMsg(state, text, CPTF_LEAF, 300), 0);
  EXPECT_EQ(CFX_AddCpsToMsg(state, text, 0, 300), 0);
  EXPECT_EQ(text, "unchanged");
}

TEST_F(CheckpointListTextStateTest, TheExportAppendsAtMostItsRoomToTheCallersText) {
  ExportScope scope(state);
  // The buffer has room for the prefix plus CFX_CPS_LIST_MAX characters of list.
  char text[200 + CFX_CPS_LIST_MAX] = "Selected: ";
  EXPECT_EQ(::CFX_AddCpsToMsg(text, CPTF_DISCARD), 6);
  EXPECT_STREQ(text, "Selected: 3-5, 7, 8, 10");
  EXPECT_EQ(::CFX_AddCpsToMsg(nullptr, CPTF_DISCARD), 0);

  // Even numbers from 400 down to 2 are never consecutive, so all 200 are single items and the
  // list must be cut.
  std::vector<Node> scattered;  // 400, 398, ..., 2: 200 single items
  for (std::int32_t number = 400; number > 0; number -= 2) {
    scattered.push_back({number, number - 2, kOnC, 0, 100, CPTF_DELETE_DEPENDENT});
  }
  BuildList(state, scattered);
  char prefix[] = "Checkpoints ";
  std::memcpy(text, prefix, sizeof prefix);
  // The return counts all 200 matches even though the written list is cut short, and the list
  // stays within CFX_CPS_LIST_MAX - 1 characters.
  EXPECT_EQ(::CFX_AddCpsToMsg(text, CPTF_DELETE_DEPENDENT), 200);
  const std::string list = text + std::strlen(prefix);
  EXPECT_LE(list.size(), static_cast<std::size_t>(CFX_CPS_LIST_MAX - 1));
  EXPECT_EQ(list.substr(0, 12), "2, 4, 6, 8, ");
  EXPECT_EQ(list.substr(list.size() - 5), ", ...");
}

}  // namespace
}  // namespace cfx
