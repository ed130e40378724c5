// Cleaning drives of their checkpoint folders: nothing for an empty set, the current checkpoint
// kept on a monitored drive, roots and product folders removed on the others, the list's sets,
// the dialog's transcript, the export, and faults in every removal call.
#include "store/drive_cleaning.h"

#include <gtest/gtest.h>

#include "frame/checkpoint_list.h"
#include "frame/process_state.h"
#include "platform/standin/machine.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

// Drive sets hold C: at bit 2 and D: at bit 3.
constexpr std::uint32_t kSetC = 1u << 2;
constexpr std::uint32_t kSetD = 1u << 3;

/// Drive D: as a few sessions leave it: checkpoints 0x17 to 0x1A in every state, a folder that
/// is no checkpoint, a file in the root. 0x1A is the current checkpoint.
void BuildDriveD(RemovalSetup& setup) {
  // 00001A is complete and current with 000019 as its parent. 000018.XXX holds only a header and a
  // .PAR file, 000017.DEL is a full checkpoint under another suffix, JUNK is a folder that is no
  // checkpoint and ROOT.TXT is a loose file: six entries in all.
  setup.WriteCheckpoint("D:\\VNTL\\CPS\\00001A", 0x19, 2);
  setup.WriteCheckpoint("D:\\VNTL\\CPS\\000019", 0x18, 1);
  setup.machine.WriteFile("D:\\VNTL\\CPS\\000018.XXX\\CPC.HDR", "");
  setup.machine.WriteFile("D:\\VNTL\\CPS\\000018.XXX\\000017.PAR", "");
  setup.WriteCheckpoint("D:\\VNTL\\CPS\\000017.DEL", 0x16);
  setup.machine.WriteFile("D:\\VNTL\\CPS\\JUNK\\A.TXT", "");
  setup.machine.WriteFile("D:\\VNTL\\CPS\\ROOT.TXT", "");
  setup.state.frame.currentCheckpoint = 0x1A;
}

class DriveCleaningTest : public RemovalTest {
 protected:
  void BuildDriveD() { cfx::BuildDriveD(*this); }
};

TEST_F(DriveCleaningTest, AnEmptySetDoesNothingAndOpensNoDialog) {
  BuildDriveD();
  // 0xFC000000 sets only bits 26 to 31, none of them a drive in range, so it acts as an empty set
  // too.
  for (std::uint32_t drives : {0u, 0xFC000000u}) CFX_CleanDrives(state, drives);
  EXPECT_EQ(Names("D:\\VNTL\\CPS").size(), 6u);
  EXPECT_EQ(UiLog().find("dialog 109"), std::string::npos);
}

TEST_F(DriveCleaningTest, NothingIsRemovedBeforeTheCheckpointRootIsKnown) {
  BuildDriveD();
  machine.WriteFile("D:\\CPS\\000001\\CPC.HDR", "");
  for (const char* root : {"", "\\CPS"}) {  // not initialised; RootDir empty
    state.frame.checkpointRoot.Set(root);
    CFX_CleanDrives(state, kSetD);
  }
  EXPECT_EQ(Names("D:\\VNTL\\CPS").size(), 6u);
  // The folder on D: that a root of \CPS would point to stays.
  EXPECT_TRUE(machine.Exists("D:\\CPS\\000001\\CPC.HDR"));
  EXPECT_EQ(UiLog().find("dialog 109"), std::string::npos);
}

TEST_F(DriveCleaningTest, AMonitoredDriveKeepsOnlyTheCurrentCheckpointAndTheRoot) {
  BuildDriveD();
  state.frame.monitoredDrives = kSetC | kSetD;
  CFX_CleanDrives(state, kSetD);
  // Every folder but the current checkpoint goes, including the one that is no checkpoint, while
  // the file in the root stays.
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"00001A", "ROOT.TXT"}));
  // The current checkpoint keeps every part.
  EXPECT_EQ(Names("D:\\VNTL\\CPS\\00001A"),
            (NameList{"00000800.spc", "000019.PAR", "CPC.HDR", "CPC.LOG", "DIRS", "FILES"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS\\00001A\\FILES").size(), 2u);
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(DriveCleaningTest, ADriveNoLongerMonitoredLosesItsRootAndAnEmptyProductFolder) {
  struct Case {
    const char* name;
    bool otherFileInProductFolder;
  } cases[] = {{"product folder empty", false}, {"product folder in use", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildDriveD();
    // The second case puts another file in the product folder, which must then stay.
    if (c.otherFileInProductFolder) machine.WriteFile("D:\\VNTL\\NOTES.TXT", "");
    machine.WriteFile("D:\\OTHER\\KEEP.TXT", "");
    state.frame.monitoredDrives = kSetC;
    CFX_CleanDrives(state, kSetD);
    EXPECT_FALSE(machine.Exists("D:\\VNTL\\CPS"));
    // VNTL goes only when it is empty.
    EXPECT_EQ(machine.Exists("D:\\VNTL"), c.otherFileInProductFolder);
    EXPECT_TRUE(machine.Exists("D:\\OTHER\\KEEP.TXT"));
    EXPECT_TRUE(ErrorLog().empty());
    // The leftover file and folder are removed so the next case starts from a bare drive.
    files().DeleteFile("D:\\VNTL\\NOTES.TXT");
    files().RemoveDirectory("D:\\VNTL");
  }
}

TEST_F(DriveCleaningTest, TheCurrentCheckpointOnAnUnmonitoredDriveGoesToo) {
  BuildDriveD();
  state.frame.monitoredDrives = kSetC;
  WriteCheckpoint("C:\\VNTL\\CPS\\00001A", 0x19);
  WriteCheckpoint("C:\\VNTL\\CPS\\000019", 0x18);
  // C: is monitored, so its current checkpoint stays while 000019 goes; D: is not monitored, so it
  // loses everything.
  CFX_CleanDrives(state, kSetC | kSetD);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"00001A"}));
  EXPECT_EQ(Names("C:\\VNTL"), (NameList{"CPS"}));
  EXPECT_FALSE(machine.Exists("D:\\VNTL"));
}

TEST_F(DriveCleaningTest, AMissingRootIsLoggedOnceAndCountsNothing) {
  state.frame.monitoredDrives = kSetC;
  // With no root on D:, one line with code 3 is logged, nothing is counted, and the dialog still
  // opens and ends with 0.
  CFX_CleanDrives(state, kSetD);
  EXPECT_EQ(ErrorLog(), (Lines{"[3] Unable to delete folder: D:\\VNTL\\CPS"}));
  EXPECT_EQ(state.store.removal.fileTotal, 0u);
  EXPECT_NE(UiLog().find("dialog 109 \"Tolvane - Deleting Checkpoints\" ended with 0"),
            std::string::npos);
}

TEST_F(DriveCleaningTest, RecordsOtherThanTheHeadLoseTheCleanedDrives) {
  BuildDriveD();
  state.frame.monitoredDrives = kSetC | kSetD;
  struct Entry {
    std::int32_t number;
    std::uint32_t driveSet;
    std::uint32_t discardedSet;
  } entries[] = {{0x1A, kSetC | kSetD, 0},
                 {0x19, kSetC | kSetD, kSetD},
                 {0x18, kSetD, kSetD},
                 {0x17, kSetC, kSetC}};
  for (const Entry& e : entries) {
    // The records are created in turn; 0x1A, the first, is the head.
    CheckpointRecord* record = NewCheckpointRecord(state, e.number, true);
    ASSERT_NE(record, nullptr);
    record->driveSet = e.driveSet;
    record->discardedSet = e.discardedSet;
    // C: at index 2 and D: at index 3 get different figures, so the one that changes is plain.
    record->spaceKB[2] = 100;
    record->spaceKB[3] = 200;
  }
  CFX_CleanDrives(state, kSetD);

  struct Expected {
    std::int32_t number;
    std::uint32_t driveSet;
    std::uint32_t discardedSet;
    std::int32_t spaceD;
    bool removed;
  } expected[] = {
      {0x1A, kSetC | kSetD, 0, 200, false},  // the head keeps its sets
      {0x19, kSetC, 0, CFX_SPACE_NONE, false},
      {0x18, 0, 0, CFX_SPACE_NONE, true},  // on no drive any more: gone
      {0x17, kSetC, kSetC, CFX_SPACE_NONE, false},
  };
  // Records are compared in list order, head first.
  const CheckpointRecord* record = state.store.list.head();
  for (const Expected& e : expected) {
    ASSERT_NE(record, nullptr);
    SCOPED_TRACE(e.number);
    EXPECT_EQ(record->number, e.number);
    EXPECT_EQ(record->driveSet, e.driveSet);
    EXPECT_EQ(record->discardedSet, e.discardedSet);
    // C:'s figure stays 100 everywhere; only D:'s is changed.
    EXPECT_EQ(record->spaceKB[2], 100);
    EXPECT_EQ(record->spaceKB[3], e.spaceD);
    EXPECT_EQ((record->flags & CPTF_REMOVED) != 0, e.removed);
    record = record->next;
  }
  // The removed record 0x18 no longer counts.
  EXPECT_EQ(CFX_GetCheckpointCount(state), 3);
}

TEST_F(DriveCleaningTest, TheDialogSizesThenRemovesAndEndsWithAFullBar) {
  BuildDriveD();
  state.frame.monitoredDrives = kSetC | kSetD;
  state.store.removal.removedFiles = 500;  // left by an earlier removal: counting starts again
  state.store.removal.lastPercentage = 100;
  CFX_CleanDrives(state, kSetD);
  EXPECT_EQ(state.store.removal.mode.load(), RemovalMode::kClean);
  EXPECT_EQ(state.store.removal.fileTotal, 6u + 5u + 2u + 1u);  // 000019, .DEL, .XXX, JUNK
  // Every counted file is removed, and the count starts from 0, not from the earlier 500.
  EXPECT_EQ(state.store.removal.removedFiles, 14u);
  EXPECT_EQ(state.store.progressDialog.load(), plat::HWnd::kNone);

  const std::string log = UiLog();
  // All folders are sized before any is removed, 0x17, 0x18 and 0x19 shown as 23, 24 and 25 and
  // JUNK as 0; the bar ends full with the last text still shown.
  const char* expected =
      "dialog 109 \"Tolvane - Deleting Checkpoints\" opened\n"
      "  progress 1020 0 of 0-100\n"
      "  static 1021 \"\"\n"
      "  ~ static 1021 \"Sizing Checkpoint 23 on drive D:\"\n"
      "  ~ static 1021 \"Sizing Checkpoint 24 on drive D:\"\n"
      "  ~ static 1021 \"Sizing Checkpoint 25 on drive D:\"\n"
      "  ~ static 1021 \"Sizing Checkpoint 0 on drive D:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 23 from drive D:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 24 from drive D:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 25 from drive D:\"\n"
      "  ~ static 1021 \"Removing Checkpoint 0 from drive D:\"\n"
      "dialog 109 \"Tolvane - Deleting Checkpoints\" ended with 0\n"
      "  progress 1020 100 of 0-100\n"
      "  static 1021 \"Removing Checkpoint 0 from drive D:\"\n";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(DriveCleaningTest, CleaningNeverAsksTheUser) {
  BuildDriveD();
  std::string error;
  // A catch-all answer that would accept any dialog; it must stay unused.
  ASSERT_TRUE(desktop().scriptedUser().Add("* => OK", error)) << error;
  state.frame.monitoredDrives = kSetC;
  CFX_CleanDrives(state, kSetD);
  EXPECT_FALSE(machine.Exists("D:\\VNTL"));
  // The line is still unused after cleaning, and no script line was matched.
  EXPECT_EQ(desktop().scriptedUser().UnusedLines().size(), 1u);
  EXPECT_EQ(UiLog().find("script line"), std::string::npos);
}

TEST_F(DriveCleaningTest, TheExportCleansWithTheProcessState) {
  BuildDriveD();
  state.frame.monitoredDrives = kSetC;
  // The scope makes the exported form clean this state.
  ExportScope scope(state);
  ::CFX_CleanDrives(kSetD);
  EXPECT_FALSE(machine.Exists("D:\\VNTL"));
}

// A failing search, deletion, removal or attribute change at any point of a cleaning never
// takes the current checkpoint of a monitored drive, nor anything outside the cleaned root.
TEST(DriveCleaningFaultTest, NoFaultTakesWhatMustStay) {
  // Each call kind fails in turn at its first, second, third call and so on, until a run makes
  // fewer calls of that kind than nth.
  for (const char* kind : {"FindFirstFile", "DeleteFile", "RemoveDirectory", "SetFileAttributes"}) {
    for (std::uint64_t nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << kind << " call " << nth);
      RemovalSetup setup;
      BuildDriveD(setup);
      setup.files().SetAttributes("D:\\VNTL\\CPS\\000019\\CPC.LOG", plat::attr::kReadOnly);
      setup.WriteCheckpoint("C:\\VNTL\\CPS\\00001A", 0x19);
      setup.machine.WriteFile("D:\\OTHER\\KEEP.TXT", "");
      setup.state.frame.monitoredDrives = kSetC | kSetD;
      plat::standin::Faults& faults = setup.machine->faults();
      // Counting from the value before the fault is added makes fired exact for this run.
      const std::uint64_t before = faults.Count(kind);
      faults.Add({kind, "", nth, plat::err::kAccessDenied, false});
      CFX_CleanDrives(setup.state, kSetD);
      // The fault fired when the kind was called at least nth times in this run.
      const bool fired = faults.Count(kind) - before >= nth;
      faults.Clear();

      // What must stay: the current checkpoints on D: and C:, whole, and the folder outside the
      // root.
      EXPECT_EQ(setup.Names("D:\\VNTL\\CPS\\00001A").size(), 6u);
      EXPECT_EQ(setup.Names("D:\\VNTL\\CPS\\00001A\\FILES").size(), 2u);
      EXPECT_EQ(setup.Names("C:\\VNTL\\CPS\\00001A").size(), 6u);
      EXPECT_TRUE(setup.machine.Exists("D:\\OTHER\\KEEP.TXT"));
      // Every error logged is an "unable to delete" line for a file or a folder.
      for (const std::string& line : setup.ErrorLog()) {
        EXPECT_NE(line.find("] Unable to delete f"), std::string::npos) << line;
      }
      // Once the nth call is never made, later positions cannot fire either, so this kind is done.
      if (!fired) break;
    }
  }
}

}  // namespace
}  // namespace cfx
