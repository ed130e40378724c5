// Deleting checkpoints: what the query adds to the front end's selection, on and off the
// current line, and the deletion itself with its progress dialog and failures.
#include "store/checkpoint_deletion.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/checkpoint_list.h"
#include "frame/process_state.h"
#include "tests/cfx/checkpoint_tree.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

/// 9-8-7-5-4 is the current line; 6 branches off 5.
const std::vector<Node> kTree = {{9, 8}, {8, 7}, {7, 5}, {6, 5}, {5, 4}, {4, -1}};

class CheckpointDeletionTest : public RemovalTest {
 protected:
  /// Marks `selected` with CPTF_DELETE in a list built from `nodes` and runs the query.
  Numbers Dependents(const std::vector<Node>& nodes, const Numbers& selected) {
    FreeCheckpointList(state.store.list);
    BuildList(state, nodes);
    for (std::int32_t number : selected) FindCheckpoint(state, number)->flags |= CPTF_DELETE;
    EXPECT_EQ(CFX_QueryDelete(state), 0);
    return NumbersWith(state, CPTF_DELETE_DEPENDENT);
  }
};

TEST_F(CheckpointDeletionTest, TheQueryAddsWhatCannotSurviveWithoutTheSelection) {
  struct Case {
    Numbers selected;
    Numbers dependents;
  } cases[] = {
      {{6}, {}},         // off the current line: its subtree only
      {{7}, {6, 5, 4}},  // on it: the older ones of the line and the branch off 5
      {{5}, {6, 4}},
      {{4}, {}},               // the oldest takes only itself
      {{9}, {8, 7, 6, 5, 4}},  // the current checkpoint takes everything
      {{6, 8}, {7, 5, 4}},     // a selected checkpoint is no dependent
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << testing::PrintToString(c.selected));
    EXPECT_EQ(Dependents(kTree, c.selected), c.dependents);
    EXPECT_EQ(NumbersWith(state, CPTF_CURRENT_LINE), (Numbers{9, 8, 7, 5, 4}));
  }
}

TEST_F(CheckpointDeletionTest, AWholeSubtreeOffTheLineGoesWithItsRoot) {
  // 12 is current, its line 12-3-1; 11-10-2 and 9-2 and 8-6-2 hang off 3 through 2, 7 off 6.
  const std::vector<Node> tree = {{12, 3}, {11, 10}, {10, 2}, {9, 2}, {8, 6},
                                  {7, 6},  {6, 2},   {3, 1},  {2, 3}, {1, -1}};
  EXPECT_EQ(Dependents(tree, {2}), (Numbers{11, 10, 9, 8, 7, 6}));
  EXPECT_EQ(Dependents(tree, {6}), (Numbers{8, 7}));
  EXPECT_EQ(Dependents(tree, {3}), (Numbers{11, 10, 9, 8, 7, 6, 2, 1}));
}

TEST_F(CheckpointDeletionTest, EarlierMarksStayAndMarkedRecordsAreNotEnteredAgain) {
  EXPECT_EQ(Dependents(kTree, {7}), (Numbers{6, 5, 4}));
  FindCheckpoint(state, 7)->flags &= ~CPTF_DELETE;  // the front end changes its mind
  EXPECT_EQ(CFX_QueryDelete(state), 0);
  EXPECT_EQ(NumbersWith(state, CPTF_DELETE_DEPENDENT), (Numbers{6, 5, 4}));
}

TEST_F(CheckpointDeletionTest, RemovedRecordsAndParentLoopsEndTheWalks) {
  // 8 names 9 and 9 names 8: the walk up from 8 ends when it meets 8 again.
  EXPECT_EQ(Dependents({{9, 8}, {8, 9}, {7, 8}}, {8}), (Numbers{9, 7}));
  // A removed 5 (held) is neither marked nor a link to 4.
  EXPECT_EQ(
      Dependents(
          {{9, 6}, {6, 5}, {5, 4, kOnC, 0, 100, CPTF_REMOVED | 0x10000000u}, {4, -1}, {3, 5}}, {6}),
      (Numbers{}));
  EXPECT_EQ(
      Dependents(
          {{9, 6}, {6, 5}, {5, 4, kOnC, 0, 100, CPTF_REMOVED | 0x10000000u}, {4, -1}, {3, 5}}, {9}),
      (Numbers{6}));  // 3, whose parent is gone, is no descendant
}

TEST_F(CheckpointDeletionTest, ALongChainOffTheLineIsMarkedToItsEnd) {
  // 20000 is current with parent 1; 2 to 19999 form one long branch off 1.
  std::vector<Node> chain = {{1, -1}};
  for (std::int32_t number = 2; number <= 19999; ++number) chain.push_back({number, number - 1});
  chain.push_back({20000, 1});
  EXPECT_EQ(Dependents(chain, {2}).size(), 19997u);  // 3 to 19999
  EXPECT_EQ(NumbersWith(state, CPTF_DELETE_DEPENDENT).back(), 3);
}

TEST_F(CheckpointDeletionTest, MarkDependentsAndMarkDescendantsWorkOnTheirOwn) {
  BuildList(state, kTree);
  MarkCurrentLine(state);
  MarkDescendantsForDelete(state, 5);
  EXPECT_EQ(NumbersWith(state, CPTF_DELETE_DEPENDENT), (Numbers{6}));
  MarkDependents(state, *FindCheckpoint(state, 8));
  EXPECT_EQ(NumbersWith(state, CPTF_DELETE_DEPENDENT), (Numbers{7, 6, 5, 4}));
}

/// Checkpoint folders for the deletion: 9 (current) to 4 on C:, 7 and 6 on D: too, 6
/// discarded on D:.
class DeletionOnDiskTest : public CheckpointDeletionTest {
 protected:
  DeletionOnDiskTest() {
    BuildList(state, {{9, 8, kOnC | kOnD},
                      {8, 7, kOnC | kOnD},
                      {7, 5, kOnC | kOnD},
                      {6, 5, kOnC | kOnD, kOnD},
                      {5, 4, kOnC},
                      {4, -1, kOnC}});
    for (int number = 4; number <= 9; ++number) {
      WriteCheckpoint(Format("C:\\VNTL\\CPS\\%06X", static_cast<unsigned>(number)), number - 1);
    }
    for (int number : {7, 8, 9}) {
      WriteCheckpoint(Format("D:\\VNTL\\CPS\\%06X", static_cast<unsigned>(number)), number - 1, 2);
    }
    machine.WriteFile("D:\\VNTL\\CPS\\000006.XXX\\CPC.HDR", "");
    machine.WriteFile("D:\\VNTL\\CPS\\000006.XXX\\000005.PAR", "");
  }
};

TEST_F(DeletionOnDiskTest, DeletionRemovesEveryMarkedCheckpointFromEveryDrive) {
  FindCheckpoint(state, 7)->flags |= CPTF_DELETE;
  CFX_QueryDelete(state);
  EXPECT_EQ(CFX_Delete(state), 0);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000008", "000009"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000008", "000009"}));
  EXPECT_EQ(VisibleNumbers(state), (Numbers{9, 8}));
  EXPECT_EQ(CFX_GetCheckpointCount(state), 2);
  EXPECT_TRUE(ErrorLog().empty());
  // The bar counts the live folders: 7 on C: and D:, 6 on C:, 5 and 4; not 6.XXX on D:.
  EXPECT_EQ(state.store.removal.fileTotal, 5u + 7u + 5u + 5u + 5u);
  EXPECT_EQ(state.store.removal.removedFiles, 5u + 7u + 5u + 2u + 5u + 5u);

  const std::string log = UiLog();
  const char* expected =
      "  ~ static 1021 \"Removing Checkpoint 7 from drive C:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 7 from drive D:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 6 from drive C:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 6 from drive D:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 5 from drive C:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 4 from drive C:\"\n"
      "dialog 109 \"Tolvane - Deleting Checkpoints\" ended with 0\n"
      "  progress 1020 100 of 0-100\n";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(DeletionOnDiskTest, AFolderThatCannotBeRenamedIsLoggedAndStays) {
  FindCheckpoint(state, 4)->flags |= CPTF_DELETE;
  machine->faults().Add({"MoveFile", "C:\\VNTL\\CPS\\000004", 1, 32, false});
  CFX_QueryDelete(state);
  EXPECT_EQ(CFX_Delete(state), 0);
  EXPECT_EQ(ErrorLog(), (Lines{"[20] Unable to rename folder: C:\\VNTL\\CPS\\000004",
                               "[2] Unable to delete folder: C:\\VNTL\\CPS\\000004.DEL"}));
  EXPECT_TRUE(machine.Exists("C:\\VNTL\\CPS\\000004\\CPC.HDR"));
  EXPECT_EQ(VisibleNumbers(state), (Numbers{9, 8, 7, 6, 5}));  // gone from the list all the same
}

TEST_F(DeletionOnDiskTest, NothingMarkedDeletesNothing) {
  EXPECT_EQ(CFX_Delete(state), 0);
  EXPECT_EQ(Names("C:\\VNTL\\CPS").size(), 6u);
  EXPECT_EQ(CFX_GetCheckpointCount(state), 6);
}

TEST_F(DeletionOnDiskTest, TheExportsRunOnTheProcessState) {
  ExportScope scope(state);
  FindCheckpoint(state, 5)->flags |= CPTF_DELETE;
  EXPECT_EQ(::CFX_QueryDelete(), 0);
  EXPECT_EQ(NumbersWith(state, CPTF_DELETE_DEPENDENT), (Numbers{6, 4}));
  EXPECT_EQ(::CFX_Delete(), 0);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000007", "000008", "000009"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000007", "000008", "000009"}));
}

}  // namespace
}  // namespace cfx
