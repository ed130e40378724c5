// Discarding on one drive: folders stripped to their header and parent marker and renamed, the
// checkpoint removed once it is discarded everywhere, rename failures, the progress dialog.
#include "store/checkpoint_discard.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/process_state.h"
#include "tests/cfx/checkpoint_tree.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

// Drive indexes as CFX_Discard and DriveIndex take them: 2 selects the C: folders and 3 the D:
// ones, while records hold drives as bit sets such as kOnC.
constexpr std::int32_t kC = 2;
constexpr std::int32_t kD = 3;

/// 6 (current) and 5 on C: and D:, 4 on C: only; every folder with two extra files.
class CheckpointDiscardTest : public RemovalTest {
 protected:
  // Each folder gets its parent number, one below its own, and two extra files; 4 has a folder on
  // C: only.
  CheckpointDiscardTest() {
    BuildList(state, {{6, 5, kOnC | kOnD}, {5, 4, kOnC | kOnD}, {4, -1}});
    for (const char* drive : {"C", "D"}) {
      for (int number : {5, 6}) {
        WriteCheckpoint(Format("%s:\\VNTL\\CPS\\%06X", drive, static_cast<unsigned>(number)),
                        number - 1, 2);
      }
    }
    WriteCheckpoint("C:\\VNTL\\CPS\\000004", 3, 2);
  }

  // Looks the record up in the list BuildList made and dereferences it unchecked, so only numbers
  // 4 to 6 may be passed.
  CheckpointRecord& Record(std::int32_t number) { return *FindCheckpoint(state, number); }
  // Makes the rename of exactly this folder path fail with `error`; the error log prints such
  // codes in hex, so 32 shows as [20].
  void Fail(const char* path, plat::Error error) {
    machine->faults().Add({"MoveFile", path, 1, error, false});
  }
};

// A record stays listed until every drive in its driveSet has been discarded.
TEST_F(CheckpointDiscardTest, DiscardingOnEveryDriveItIsOnRemovesTheCheckpoint) {
  Record(5).flags |= CPTF_DISCARD;
  // Only C: is touched: its folder is stripped to header and parent marker and renamed .XXX, while
  // D:'s copy keeps all six entries.
  EXPECT_EQ(CFX_Discard(state, kC), 0);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000004", "000005.XXX", "000006"}));
  EXPECT_EQ(Names("C:\\VNTL\\CPS\\000005.XXX"), (NameList{"000004.PAR", "CPC.HDR"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS\\000005").size(), 6u);
  EXPECT_EQ(Record(5).discardedSet, kOnC);
  EXPECT_EQ(Record(5).driveSet, kOnC | kOnD);
  EXPECT_EQ(VisibleNumbers(state), (Numbers{6, 5, 4}));

  EXPECT_EQ(CFX_Discard(state, kD), 0);  // CPTF_DISCARD stayed set
  // Now discardedSet equals driveSet, so the record goes and C:'s stripped 000005.XXX is deleted
  // along with D:'s folder.
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000004", "000006"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000006"}));
  EXPECT_EQ(VisibleNumbers(state), (Numbers{6, 4}));
  EXPECT_TRUE(ErrorLog().empty());
  EXPECT_NE(UiLog().find("  ~ static 1021 \"Removing Checkpoint 5 from drive D:\"\n"
                         "  ~ static 1021 \"Removing Checkpoint 5 from drive C:\"\n"
                         "  ~ static 1021 \"Removing Checkpoint 5 from drive D:\"\n"
                         "dialog 109 \"Tolvane - Deleting Checkpoints\" ended with 0\n"),
            std::string::npos)
      << UiLog();
}

// CPTF_DISCARD is honoured even on the current checkpoint 6, which stays listed because its D:
// copy is live.
TEST_F(CheckpointDiscardTest, EveryMarkedCheckpointIsDiscardedTheCurrentOneToo) {
  Record(6).flags |= CPTF_DISCARD;
  Record(4).flags |= CPTF_DISCARD;
  EXPECT_EQ(CFX_Discard(state, kC), 0);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000005", "000006.XXX"}));
  EXPECT_EQ(VisibleNumbers(state), (Numbers{6, 5}));  // 4 was on C: only
  // Each of the two live folders counts 7 files.
  EXPECT_EQ(state.store.removal.fileTotal, 7u + 7u);
  // Stripping removes 5 of each 7, keeping header and parent marker; 4 then leaves the list
  // because its only drive is discarded, and its last 2 files go with it.
  EXPECT_EQ(state.store.removal.removedFiles, 5u + 5u + 2u);  // 4.XXX's two went with it
  EXPECT_NE(UiLog().find("  ~ static 1021 \"Removing Checkpoint 6 from drive C:\"\n"
                         "  ~ static 1021 \"Removing Checkpoint 4 from drive C:\"\n"),
            std::string::npos)
      << UiLog();
}

// The first rename fails with 32, so nothing is stripped, and the second rename, from a .DIS name
// that was never made, fails with 2; the drive bit is set all the same.
TEST_F(CheckpointDiscardTest, AFolderThatCannotBeRenamedKeepsItsFilesButCountsAsDiscarded) {
  Fail("C:\\VNTL\\CPS\\000005", 32);
  DiscardOnDrive(state, Record(5), DriveIndex(kC));
  EXPECT_EQ(ErrorLog(), (Lines{"[20] Unable to rename folder: C:\\VNTL\\CPS\\000005",
                               "[2] Unable to rename folder: C:\\VNTL\\CPS\\000005.DIS"}));
  EXPECT_EQ(Names("C:\\VNTL\\CPS\\000005").size(), 6u);
  EXPECT_EQ(Record(5).discardedSet, kOnC);
}

// Here the first rename works and the files are stripped inside 000005.DIS; only the final rename
// to .XXX fails, leaving a .DIS folder that the enumeration finishes on its next read.
TEST_F(CheckpointDiscardTest, AStrippedFolderThatCannotBeRenamedStaysInTheDiscardingState) {
  Fail("C:\\VNTL\\CPS\\000005.DIS", 5);
  DiscardOnDrive(state, Record(5), DriveIndex(kC));
  EXPECT_EQ(ErrorLog(), (Lines{"[5] Unable to rename folder: C:\\VNTL\\CPS\\000005.DIS"}));
  EXPECT_EQ(Names("C:\\VNTL\\CPS\\000005.DIS"), (NameList{"000004.PAR", "CPC.HDR"}));
  EXPECT_EQ(Record(5).discardedSet, kOnC);
}

// -1, 26 and 32 lie outside the drive range; neither entry point marks, renames or opens the
// progress dialog for them.
TEST_F(CheckpointDiscardTest, ADriveIndexOutOfRangeDiscardsNothing) {
  Record(5).flags |= CPTF_DISCARD;
  for (std::int32_t drive : {-1, 26, 32}) {
    EXPECT_EQ(CFX_Discard(state, drive), 0);
    DiscardOnDrive(state, Record(5), DriveIndex(drive));
  }
  EXPECT_EQ(Record(5).discardedSet, 0u);
  EXPECT_EQ(Names("C:\\VNTL\\CPS").size(), 3u);
  EXPECT_EQ(UiLog().find("dialog 109"), std::string::npos);
}

// ExportScope points the exports at this state, so ::CFX_Discard takes only the drive index.
TEST_F(CheckpointDiscardTest, TheExportRunsOnTheProcessState) {
  ExportScope scope(state);
  Record(5).flags |= CPTF_DISCARD;
  EXPECT_EQ(::CFX_Discard(kD), 0);
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000005.XXX", "000006"}));
}

}  // namespace
}  // namespace cfx
