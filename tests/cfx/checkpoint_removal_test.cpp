// Removing a checkpoint from one drive (live or discarded, renamed to .DEL first or not, a
// rename or a removal that fails) and from every drive of its set, inside the removal dialog.
#include "store/checkpoint_removal.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/checkpoint_list.h"
#include "store/removal_dialog.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

// Drive sets are bit masks with bit 0 for A:, so DriveIndex(2) is C:, 3 is D: and 4 is E:.
constexpr std::uint32_t kSetC = 1u << 2;
constexpr std::uint32_t kSetD = 1u << 3;
constexpr std::uint32_t kSetE = 1u << 4;

class CheckpointRemovalTest : public RemovalTest {
 protected:
  /// Checkpoint 8 on C: (live) and D: (discarded), listed with both drives.
  CheckpointRecord* Checkpoint8() {
    WriteCheckpoint("C:\\VNTL\\CPS\\000008", 7, 2);
    machine.WriteFile("D:\\VNTL\\CPS\\000008.XXX\\CPC.HDR", "");
    machine.WriteFile("D:\\VNTL\\CPS\\000008.XXX\\000007.PAR", "");
    CheckpointRecord* record = NewCheckpointRecord(state, 8, true);
    record->driveSet = kSetC | kSetD;
    // discardedSet tells removal that D: holds the folder under its .XXX name, so it removes that
    // name there and the plain name on C:.
    record->discardedSet = kSetD;
    return record;
  }
};

// Each case removes checkpoint 8 from one drive only, with and without the rename to .DEL. Only
// that drive's folder goes, under whichever name it has there, and only that drive's bit leaves
// driveSet. CPTF_REMOVED stays clear because the other drive still holds the checkpoint.
TEST_F(CheckpointRemovalTest, OneDriveLosesTheFolderUnderTheNameItHasThere) {
  struct Case {
    int drive;
    bool renameFirst;
  } cases[] = {{2, true}, {2, false}, {3, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "drive " << c.drive << " rename " << c.renameFirst);
    CheckpointRecord* record = Checkpoint8();
    RemoveCheckpointFromDrive(state, record, DriveIndex(c.drive), c.renameFirst);
    const bool onC = c.drive == 2;
    EXPECT_EQ(machine.Exists("C:\\VNTL\\CPS\\000008"), !onC);
    EXPECT_EQ(machine.Exists("D:\\VNTL\\CPS\\000008.XXX"), onC);
    EXPECT_EQ(Names("C:\\VNTL\\CPS"), onC ? NameList{} : NameList{"000008"});
    EXPECT_EQ(Names("D:\\VNTL\\CPS"), onC ? NameList{"000008.XXX"} : NameList{});
    EXPECT_EQ(record->driveSet, onC ? kSetD : kSetC);
    EXPECT_EQ(record->flags & CPTF_REMOVED, 0u);
    EXPECT_TRUE(ErrorLog().empty());
    // Clearing the other drive and freeing the list leaves nothing behind when the next case
    // writes checkpoint 8 and makes its record again.
    RemoveCheckpointFromDrive(state, record, DriveIndex(onC ? 3 : 2), false);
    FreeCheckpointList(state.store.list);
  }
}

// A failed rename does not stop the removal. It goes on to delete the .DEL name, which does not
// exist, so that fails and is logged as well. Each log line carries its call's code in brackets.
// The six entries stay in the folder under the old name, yet C:'s bit is cleared from driveSet all
// the same.
TEST_F(CheckpointRemovalTest, AFailedRenameIsLoggedAndTheFolderStaysUnderItsName) {
  CheckpointRecord* record = Checkpoint8();
  machine->faults().Add({"MoveFile", "C:\\VNTL\\CPS\\000008", 1, 5, false});
  RemoveCheckpointFromDrive(state, record, DriveIndex(2), true);
  EXPECT_EQ(ErrorLog(), (Lines{"[5] Unable to rename folder: C:\\VNTL\\CPS\\000008",
                               "[2] Unable to delete folder: C:\\VNTL\\CPS\\000008.DEL"}));
  EXPECT_EQ(Names("C:\\VNTL\\CPS\\000008").size(), 6u);
  EXPECT_EQ(record->driveSet, kSetD);
}

// Here the rename works and only the last folder removal fails. The files inside are already gone,
// so an empty folder is left under its .DEL name.
TEST_F(CheckpointRemovalTest, ARemovalCutShortLeavesTheFolderMarkedAsBeingDeleted) {
  CheckpointRecord* record = Checkpoint8();
  machine->faults().Add({"RemoveDirectory", "C:\\VNTL\\CPS\\000008.DEL", 1, 5, false});
  RemoveCheckpointFromDrive(state, record, DriveIndex(2), true);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000008.DEL"}));
  EXPECT_TRUE(Names("C:\\VNTL\\CPS\\000008.DEL").empty());
  EXPECT_EQ(ErrorLog(), (Lines{"[5] Unable to delete folder: C:\\VNTL\\CPS\\000008.DEL"}));
}

// The record's set names C:, D: and E:, so the dialog shows one line per drive and each drive gets
// an attempt. The failures on E: are only logged. Afterwards driveSet is empty, discardedSet still
// holds D:, and CPTF_REMOVED is set on checkpoint 8 alone, not on checkpoint 7 listed beside it.
TEST_F(CheckpointRemovalTest, EverywhereTakesEveryDriveOfTheSetAndMarksTheRecordRemoved) {
  CheckpointRecord* record = Checkpoint8();
  CheckpointRecord* older = NewCheckpointRecord(state, 7, true);
  older->driveSet = kSetC;
  WriteCheckpoint("C:\\VNTL\\CPS\\000007", 6);
  record->driveSet |= kSetE;  // listed on E:, which the machine does not have

  state.store.removal.fileTotal = 10;
  RunRemovalDialog(state, RemovalMode::kDelete,
                   [record](LibraryState& s) { RemoveCheckpointEverywhere(s, record); });

  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000007"}));
  EXPECT_TRUE(Names("D:\\VNTL\\CPS").empty());
  EXPECT_EQ(record->driveSet, 0u);
  EXPECT_EQ(record->discardedSet, kSetD);
  EXPECT_NE(record->flags & CPTF_REMOVED, 0u);
  EXPECT_EQ(older->flags & CPTF_REMOVED, 0u);
  EXPECT_EQ(state.store.list.head(), record);  // still linked until a compaction
  const std::string log = UiLog();
  for (char letter : {'C', 'D', 'E'}) {
    const std::string line =
        std::string("  ~ static 1021 \"Removing Checkpoint 8 from drive ") + letter + ":\"";
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // E: is not a drive of the machine: its rename and removal fail and are logged.
  EXPECT_EQ(ErrorLog(), (Lines{"[3] Unable to rename folder: E:\\VNTL\\CPS\\000008",
                               "[3] Unable to delete folder: E:\\VNTL\\CPS\\000008.DEL"}));
}

// A null record, or a drive index outside the 26 letters (31 is a bit of driveSet but has no
// letter), leaves the bits, the folders and the log as they were.
TEST_F(CheckpointRemovalTest, NoRecordOrADriveOutOfRangeChangesNothing) {
  RemoveCheckpointEverywhere(state, nullptr);
  RemoveCheckpointFromDrive(state, nullptr, DriveIndex(2), true);
  CheckpointRecord* record = Checkpoint8();
  for (int drive : {-1, 26, 31}) RemoveCheckpointFromDrive(state, record, DriveIndex(drive), true);
  EXPECT_EQ(record->driveSet, kSetC | kSetD);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000008"}));
  EXPECT_TRUE(ErrorLog().empty());
}

}  // namespace
}  // namespace cfx
