// Making a checkpoint: on the monitored drives, with drives dropped or added, numbering from 1
// again, over a left-over folder, with a drive that cannot be set up (OK, Cancel, quiet: nothing
// taken), with an engine that refuses (retries on the machine's clock, the Retry/Cancel box,
// immediate), at a restart with a disk in drive A:, and through the export.
#include "store/checkpoint_creation.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/checkpoint_list.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/process_state.h"
#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

using tolvane::test::kDefaultMachineIni;

// Bit n of a drive set stands for drive letter A plus n, so C: is bit 2, D: is bit 3, and the ini
// and engine value 0000000C means C: and D:.
constexpr std::uint32_t kSetC = 1u << 2;
constexpr std::uint32_t kSetD = 1u << 3;
// Checkpoint numbers are folder names of six hex digits under VNTL\CPS on each drive.
constexpr const char* kC8 = "C:\\VNTL\\CPS\\000008";
constexpr const char* kD8 = "D:\\VNTL\\CPS\\000008";
// A freshly made folder holds exactly these, as listed: the marker naming parent 7, the header,
// and the two subfolders.
const NameList kNewFolder{"000007.PAR", "CPC.HDR", "DIRS", "FILES"};

/// The text of the drive box for drive D:, as ui.log writes it.
constexpr const char* kDriveBoxText =
    "text \"Tolvane was unable to set up Checkpoints on the following drive(s):\\nD:\\n\\nIf you "
    "continue, Tolvane will not enable monitoring of these drives,\\nand will remove any "
    "existing Checkpoints from these drives.\\n\\nDo you want to continue?\"";

/// Checkpoints 6 and 7 (the current one) on C: and D:, read into the list.
class CreationSetup : public CatalogueSetup {
 public:
  // Runs start-up, writes checkpoints 6 (parent 5) and 7 (parent 6) on both drives, and reads
  // them, so the list holds 7 then 6 before each test acts.
  explicit CreationSetup(std::string_view machineIni = kDefaultMachineIni,
                         std::string_view engineIni = tolvane::test::kEngineState)
      : CatalogueSetup(machineIni, engineIni) {
    Start();
    for (const char* drive : {"C", "D"}) {
      const std::string root = std::string(drive) + ":\\VNTL\\CPS\\";
      WriteCheckpoint(root + "000006", HeaderNow("Six"), 5);
      WriteCheckpoint(root + "000007", HeaderNow("Seven"), 6);
    }
    CFX_GetCheckpoints(state);
  }

  /// The engine's state from now on, with checkpoint 7 on C: and D: and `more` keys.
  void Engine(std::string_view more) {
    // The engine's state is replaced for later calls; extra keys such as refuse=N make the engine
    // refuse that many checkpoint calls.
    machine.SetEngine("[engine]\ndrives=0000000C\ncheckpoint=7\n" + std::string(more));
  }

  /// The numbers of the visible records from the head on.
  std::vector<std::int32_t> Numbers() {
    std::vector<std::int32_t> numbers;
    // The head is taken as it is, and NextVisible skips the records that are not visible.
    for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
      numbers.push_back(r->number);
    }
    return numbers;
  }

  bool EngineTookACheckpoint() {
    for (const std::string& line : MachineLog("engine.log")) {
      // Only a checkpoint the engine took writes an arrow line, such as "CPC_CheckPoint 7 -> 8
      // drives 0000000C"; refusals and other calls do not.
      if (line.find("->") != std::string::npos) return true;
    }
    return false;
  }

  /// Nothing changed: the list, the drives, the number, the folders of 8 are gone.
  void ExpectNothingChanged() {
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{7, 6}));
    EXPECT_EQ(state.frame.monitoredDrives, kSetC | kSetD);
    EXPECT_EQ(state.frame.currentCheckpoint, 7);
    EXPECT_FALSE(machine.Exists(kC8));
    EXPECT_FALSE(EngineTookACheckpoint());
  }
};

class CreationTest : public ::testing::Test, public CreationSetup {};

// kAllDrives keeps the drive set as it is, C: and D: here. The trailing zeros ask for a creation
// that is not quiet, not at a restart and not immediate.
TEST_F(CreationTest, OnTheMonitoredDrivesFromSevenToEight) {
  ASSERT_EQ(CFX_NewCheckpoint(state, "Before the update", kAllDrives, 0, 0, 0), 0);

  for (const char* folder : {kC8, kD8}) {
    EXPECT_EQ(Names(folder), kNewFolder) << folder;
    EXPECT_EQ(machine.ReadFile(std::string(folder) + "\\CPC.HDR"), HeaderNow("Before the update"));
    // The new checkpoint's DIRS is empty, unlike the one-file DIRS of the checkpoints written by
    // the fixture.
    EXPECT_TRUE(Names(std::string(folder) + "\\DIRS").empty());
  }
  EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{8, 7, 6}));
  const CheckpointRecord* head = state.store.list.head();
  EXPECT_EQ(head->driveSet, kSetC | kSetD);
  EXPECT_EQ(head->parentNumber, 7);
  // The packed creation time is the fixture's DOS date 276a in the high half and time 70a0 in the
  // low half.
  EXPECT_EQ(head->dateTime, 0x276a70a0u);
  EXPECT_STREQ(head->description, "Before the update");
  // spaceKB is indexed by drive bit: C: (2) is in the set but not yet sized, while E: (4) is not
  // in the set.
  EXPECT_EQ(head->spaceKB[2], CFX_SPACE_UNSIZED);
  EXPECT_EQ(head->spaceKB[4], CFX_SPACE_NONE);
  EXPECT_EQ(state.frame.currentCheckpoint, 8);
  EXPECT_EQ(state.store.list.count(), 3);
  EXPECT_EQ(MachineLog("engine.log").back(), "CPC_CheckPoint 7 -> 8 drives 0000000C");
  EXPECT_EQ(machine.IniValue("drives"), "<none>");  // the drive set did not change
  // D: was already monitored, so it gets no D.DRV marker.
  EXPECT_FALSE(machine.Exists("D:\\VNTL\\CPS\\D.DRV"));
  EXPECT_TRUE(ErrorLog().empty());
  EXPECT_EQ(UiLog(), "");
}

// Dropping D: writes the new set to the ini file and the engine. It removes all of D:'s VNTL
// folder and takes D: out of the older records too, showing the deleting dialog while it does so.
TEST_F(CreationTest, ADroppedDriveStopsBeingMonitoredAndLosesItsCheckpoints) {
  ASSERT_EQ(CFX_NewCheckpoint(state, "C: only", kSetC, 0, 0, 0), 0);
  EXPECT_EQ(state.frame.monitoredDrives, kSetC);
  EXPECT_EQ(machine.IniValue("drives"), "00000004");
  EXPECT_EQ(MachineLog("engine.log").back(), "CPC_CheckPoint 7 -> 8 drives 00000004");
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000006", "000007", "000008"}));
  EXPECT_FALSE(machine.Exists("D:\\VNTL"));
  EXPECT_EQ(state.store.list.head()->driveSet, kSetC);
  EXPECT_EQ(state.store.list.head()->spaceKB[3], CFX_SPACE_NONE);
  EXPECT_EQ(FindCheckpoint(state, 7)->driveSet, kSetC);
  EXPECT_NE(UiLog().find("dialog 109 \"Tolvane - Deleting Checkpoints\" opened"),
            std::string::npos);
}

// Here the engine starts with C: alone, so D: is new. It gets folder 8 and a D.DRV marker beside
// the older folders, while C: gets no marker.
TEST(CreationAddingTest, AnAddedDriveIsMonitoredAndGetsItsMarkerFile) {
  CreationSetup setup(kDefaultMachineIni, "[engine]\ndrives=00000004\ncheckpoint=7\n");
  ASSERT_EQ(CFX_NewCheckpoint(setup.state, "C: and D:", kSetC | kSetD, 0, 0, 0), 0);
  EXPECT_EQ(setup.state.frame.monitoredDrives, kSetC | kSetD);
  EXPECT_EQ(setup.machine.IniValue("drives"), "0000000C");
  EXPECT_EQ(setup.Names(kD8), kNewFolder);
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS"), (NameList{"000006", "000007", "000008", "D.DRV"}));
  EXPECT_FALSE(setup.machine.Exists("C:\\VNTL\\CPS\\C.DRV"));
  EXPECT_EQ(setup.state.store.list.head()->driveSet, kSetC | kSetD);
}

// In both cases the engine is at 7, but the new checkpoint is numbered 1, has parent -1 and gets
// no parent marker. With C: newly monitored, C: also gets its C.DRV marker.
TEST(CreationNumberingTest, NumberingStartsAgainAtOneWhenNoDriveWasOrIsMonitored) {
  struct Case {
    const char* name;
    const char* engine;
    std::uint32_t drives;
    const char* engineLine;
  } cases[] = {
      {"no drive was monitored", "[engine]\ndrives=00000000\ncheckpoint=7\n", kSetC,
       "CPC_CheckPoint 7 -> 1 drives 00000004"},
      {"no drive is to be monitored", tolvane::test::kEngineState.data(), 0,
       "CPC_CheckPoint 7 -> 1 drives 00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreationSetup setup(kDefaultMachineIni, c.engine);
    ASSERT_EQ(CFX_NewCheckpoint(setup.state, "First", c.drives, 0, 0, 0), 0);
    EXPECT_EQ(setup.state.frame.currentCheckpoint, 1);
    EXPECT_EQ(setup.MachineLog("engine.log").back(), c.engineLine);
    EXPECT_EQ(setup.Numbers(), (std::vector<std::int32_t>{1}));
    const CheckpointRecord* head = setup.state.store.list.head();
    EXPECT_EQ(head->parentNumber, -1);
    EXPECT_EQ(head->driveSet, c.drives);
    if (c.drives != 0) {
      EXPECT_EQ(setup.Names("C:\\VNTL\\CPS\\000001"), (NameList{"CPC.HDR", "DIRS", "FILES"}));
      EXPECT_TRUE(setup.machine.Exists("C:\\VNTL\\CPS\\C.DRV"));
      EXPECT_STREQ(head->description, "First");
    } else {
      // Nothing was set up: the record has no header, and every drive was cleaned.
      EXPECT_STREQ(head->description, "");
      EXPECT_EQ(head->dateTime, 0u);
      // With no drive in the set, no folder is set up and every drive's checkpoint folders are
      // removed.
      EXPECT_FALSE(setup.machine.Exists("C:\\VNTL\\CPS"));
      EXPECT_FALSE(setup.machine.Exists("D:\\VNTL"));
    }
  }
}

// The left-over folder has data and an older parent marker. It is removed, with a log line of code
// 0, before the new folder is made, so nothing of it remains.
TEST_F(CreationTest, ALeftOverFolderWithTheNewNumberIsRemovedFirst) {
  machine.WriteFile(std::string(kC8) + "\\FILES\\OLD.DAT", "left over");
  machine.WriteFile(std::string(kC8) + "\\000005.PAR", "");
  ASSERT_EQ(CFX_NewCheckpoint(state, "Fresh", kAllDrives, 0, 0, 0), 0);
  EXPECT_EQ(ErrorLog(), (Lines{"[0] Deleting existing checkpoint C:\\VNTL\\CPS\\000008"}));
  EXPECT_EQ(Names(kC8), kNewFolder);
  EXPECT_TRUE(Names(std::string(kC8) + "\\FILES").empty());
}

// A failure while setting up D: shows the drive box. OK drops D: with all of its checkpoints, and
// the checkpoint is taken on C: alone; only the one failure is logged.
TEST_F(CreationTest, ADriveThatCannotBeSetUpIsLeftOutWithItsCheckpointsOnOk) {
  machine.Fail("CreateDirectory", std::string(kD8) + "\\DIRS", 5);
  Script("unable to set up => OK");
  ASSERT_EQ(CFX_NewCheckpoint(state, "Without D:", kAllDrives, 0, 0, 0), 0);

  EXPECT_NE(UiLog().find(kDriveBoxText), std::string::npos);
  EXPECT_NE(UiLog().find("message box \"Tolvane\" opened (OK/Cancel)"), std::string::npos);
  EXPECT_EQ(state.frame.monitoredDrives, kSetC);
  EXPECT_EQ(machine.IniValue("drives"), "00000004");
  EXPECT_EQ(Names(kC8), kNewFolder);
  // As the box says, D:'s older checkpoints go too, not only the new folder.
  EXPECT_FALSE(machine.Exists("D:\\VNTL"));
  EXPECT_EQ(state.store.list.head()->driveSet, kSetC);
  EXPECT_EQ(FindCheckpoint(state, 7)->driveSet, kSetC);
  EXPECT_EQ(ErrorLog(), (Lines{"[5] Unable to create directory: D:\\VNTL\\CPS\\000008\\DIRS"}));
}

// Cancel returns CFX_E_CANCELLED before the drive set or engine is touched, so no drives key is
// written.
TEST_F(CreationTest, CancelInTheDriveBoxTakesNoCheckpoint) {
  machine.Fail("CreateDirectory", std::string(kD8) + "\\DIRS", 5);
  Script("unable to set up => Cancel");
  EXPECT_EQ(CFX_NewCheckpoint(state, "Cancelled", kAllDrives, 0, 0, 0), CFX_E_CANCELLED);
  ExpectNothingChanged();
  EXPECT_EQ(machine.IniValue("drives"), "<none>");
  // The folder of the drive that failed is left as the failure left it.
  EXPECT_EQ(Names(kD8), (NameList{"000007.PAR", "CPC.HDR"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000006", "000007", "000008"}));
}

// Both quiet values are tried with each drive set. The failure on C:'s folder stops creation
// before D:'s folder is made, returns CFX_E_CREATE without a box, and keeps every older
// checkpoint.
TEST(CreationSetUpTest, AQuietCreationThatCannotSetUpADriveTakesNothingAndDropsNothing) {
  // Asking nobody, it may not drop a drive with its checkpoints: the scheduled and automatic
  // checkpoints fail instead and try again. With every drive failing, going on would have
  // left no drive monitored and no checkpoint at all.
  for (const std::uint32_t drives : {kSetC | kSetD, kSetC}) {
    SCOPED_TRACE(drives);
    for (const std::int32_t quiet : {1, 2}) {
      CreationSetup setup;
      setup.machine.Fail("CreateDirectory", "C:\\VNTL\\CPS\\000008", 5);
      EXPECT_EQ(CFX_NewCheckpoint(setup.state, "Quiet", drives, quiet, 0, 0), CFX_E_CREATE);
      EXPECT_EQ(setup.UiLog().find("message box"), std::string::npos);
      setup.ExpectNothingChanged();
      EXPECT_FALSE(setup.machine.Exists(kD8));
      EXPECT_EQ(setup.Names("C:\\VNTL\\CPS"), (NameList{"000006", "000007"}));
      EXPECT_EQ(setup.Names("D:\\VNTL\\CPS"), (NameList{"000006", "000007"}));
      EXPECT_EQ(setup.machine.IniValue("drives"), "<none>");
      EXPECT_EQ(setup.ErrorLog().front(), "[5] Unable to create directory: C:\\VNTL\\CPS\\000008");
    }
  }
}

// Each case fails a different setup step for D:. Every case ends with D: dropped, its folder 8
// gone and C:'s folder complete. The log shows the error code in hex: 32 as [20], 112 as [70], 19
// as [13]. Only the marker case starts with C: alone, so that D: needs a D.DRV marker.
TEST(CreationSetUpTest, EveryStepOfTheSetUpCanFailTheDrive) {
  struct Case {
    const char* name;
    const char* engine;  // C: alone monitored makes D: a new drive
    const char* call;
    const char* path;
    plat::Error error;
    const char* firstLine;
  } cases[] = {
      {"the folder", nullptr, "CreateDirectory", kD8, 5,
       "[5] Unable to create directory: D:\\VNTL\\CPS\\000008"},
      {"the parent marker", nullptr, "CreateFile", "D:\\*\\000007.PAR", 5,
       "[5] Unable to create file: D:\\VNTL\\CPS\\000008\\000007.PAR"},
      {"the header", nullptr, "CreateFile", "D:\\*\\CPC.HDR", 32,
       "[20] Unable to create file: D:\\VNTL\\CPS\\000008\\CPC.HDR"},
      {"writing the header", nullptr, "WriteFile", "D:\\*\\CPC.HDR", 112,
       "[70] Unable to write file: D:\\VNTL\\CPS\\000008\\CPC.HDR"},
      {"FILES", nullptr, "CreateDirectory", "D:\\*\\FILES", 19,
       "[13] Unable to create directory: D:\\VNTL\\CPS\\000008\\FILES"},
      {"the drive marker", "[engine]\ndrives=00000004\ncheckpoint=7\n", "CreateFile",
       "D:\\VNTL\\CPS\\D.DRV", 5, "[5] Error creating fileD:\\VNTL\\CPS\\D.DRV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreationSetup setup(kDefaultMachineIni, c.engine ? c.engine : tolvane::test::kEngineState);
    setup.machine.Fail(c.call, c.path, c.error);
    setup.Script("unable to set up => OK");
    ASSERT_EQ(CFX_NewCheckpoint(setup.state, "Without D:", kSetC | kSetD, 0, 0, 0), 0);
    EXPECT_EQ(setup.state.frame.monitoredDrives, kSetC);
    EXPECT_EQ(setup.state.store.list.head()->driveSet, kSetC);
    EXPECT_FALSE(setup.machine.Exists(kD8));
    EXPECT_EQ(setup.Names(kC8), kNewFolder);
    const Lines log = setup.ErrorLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), c.firstLine);
  }
}

// With three refusals the quiet creation makes three tries with two pauses of 1000 ms in all on
// the machine's clock. It then returns -1 without a box. The first two engine lines come from
// start-up.
TEST_F(CreationTest, AnEngineThatRefusesThreeTimesQuietlyCostsTwoPausesAndNoBox) {
  Engine("refuse=3\n");
  const std::uint32_t before = machine->clock().GetTickCount();
  EXPECT_EQ(CFX_NewCheckpoint(state, "Refused", kSetC, 1, 0, 0), -1);
  EXPECT_EQ(machine->clock().GetTickCount() - before, 1000u);
  EXPECT_EQ(MachineLog("engine.log"),
            (Lines{"CPC_Identify", "CPC_CleanUpSegFiles", "CPC_CheckPoint refused",
                   "CPC_CheckPoint refused", "CPC_CheckPoint refused"}));
  EXPECT_EQ(UiLog().find("message box"), std::string::npos);
  ExpectNothingChanged();
  EXPECT_FALSE(machine.Exists(kD8));
  // The drive set asked for is taken back.
  EXPECT_EQ(machine.IniValue("drives"), "0000000C");
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000006", "000007"}));
}

// With six refusals, each round is three tries: after the first round, Retry runs a second round,
// and Cancel after it returns -1, so there are two boxes. With four refusals, the first round
// fails, and Retry gets a fourth try refused and a fifth try that succeeds. That is one more box,
// three in all.
TEST_F(CreationTest, TheRetryBoxStartsThreeTriesAgainAndCancelGivesUp) {
  Engine("refuse=6\n");
  Script("unable to create a checkpoint => Retry\nunable to create a checkpoint => Cancel");
  EXPECT_EQ(CFX_NewCheckpoint(state, "Refused", kAllDrives, 0, 0, 0), -1);
  EXPECT_EQ(UiLogCount("message box \"Tolvane\" opened (Retry/Cancel, exclamation)"), 2u);
  ExpectNothingChanged();

  Engine("refuse=4\n");
  Script("unable to create a checkpoint => Retry");
  EXPECT_EQ(CFX_NewCheckpoint(state, "At the fifth try", kAllDrives, 0, 0, 0), 0);
  EXPECT_EQ(UiLogCount("message box \"Tolvane\" opened (Retry/Cancel, exclamation)"), 3u);
  EXPECT_EQ(state.frame.currentCheckpoint, 8);
}

// An immediate creation calls CPC_CheckPoint_Now once, with no pause. A refusal returns 1, and the
// next call succeeds.
TEST_F(CreationTest, ImmediateAsksTheEngineOnceAtOnce) {
  Engine("refuse=1\n");
  const std::uint32_t before = machine->clock().GetTickCount();
  EXPECT_EQ(CFX_NewCheckpoint(state, "Now", kAllDrives, 0, 0, 1), 1);
  EXPECT_EQ(machine->clock().GetTickCount(), before);
  EXPECT_EQ(MachineLog("engine.log").back(), "CPC_CheckPoint_Now refused");
  ExpectNothingChanged();
  EXPECT_EQ(CFX_NewCheckpoint(state, "Now", kAllDrives, 0, 0, 1), 0);
  EXPECT_EQ(MachineLog("engine.log").back(), "CPC_CheckPoint_Now 7 -> 8 drives 0000000C");
}

// Drive A: is removable, so a creation at a restart asks for its disk to be removed. Two OKs with
// the disk still in repeat the box, and the third ejects first, giving three boxes. The restart
// then runs once.
TEST(CreationAtRestartTest, PreparesRecordsAndRestartsOnceTheFloppyIsOut) {
  CreationSetup setup(std::string(kDefaultMachineIni) +
                      "[drive A]\ntype=removable\ncapacity_kb=1440\nsectors_per_cluster=1\n");
  setup.Script(
      "remove disk from drive A => OK\n"
      "remove disk from drive A => OK\n"
      "remove disk from drive A => eject A; OK");
  ASSERT_EQ(CFX_NewCheckpoint(setup.state, "At the restart", kSetC, 0, 1, 0), 0);

  EXPECT_EQ(setup.UiLogCount("message box \"Tolvane\" opened (OK)"), 3u);
  EXPECT_EQ(setup.MachineLog("restarts.log"), (Lines{"ExitWindowsEx 0x00000002 reboot"}));
  EXPECT_TRUE(setup.state.frame.restartPending);
  // The restart is prepared in the ini: the next number, the new drive set, D: (bit 3) among the
  // drives to clean, and no limits for D:.
  EXPECT_EQ(setup.machine.IniValue("checkPointN"), "00000008");
  EXPECT_EQ(setup.machine.IniValue("drives"), "00000004");
  EXPECT_EQ(setup.machine.IniValue("CleanDrives"), "00000008");
  EXPECT_EQ(setup.machine.IniValue("minFree_D"), "<none>");
  EXPECT_EQ(setup.machine.IniValue("maxUse_D"), "<none>");
  EXPECT_EQ(setup.Names(kC8), kNewFolder);
  // Nothing is taken now: the list, the number and the drives in use stay as they were.
  EXPECT_EQ(setup.Numbers(), (std::vector<std::int32_t>{7, 6}));
  EXPECT_EQ(setup.state.frame.currentCheckpoint, 7);
  EXPECT_EQ(setup.state.frame.monitoredDrives, kSetC | kSetD);
  EXPECT_FALSE(setup.EngineTookACheckpoint());
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS"), (NameList{"000006", "000007"}));
}

// When the drive set cannot be written to the ini file, the call returns -1 before the engine is
// asked. The failure is logged with the ini path, and the prepared folders are left in place.
TEST_F(CreationTest, ADriveSetThatCannotBeRecordedIsReturnedAtOnce) {
  machine.Fail("WritePrivateProfileString", "", 5);
  EXPECT_EQ(CFX_NewCheckpoint(state, "C: only", kSetC, 0, 0, 0), -1);
  EXPECT_EQ(ErrorLog(),
            (Lines{"[5] Error writing ini file" + std::string(tolvane::test::kIniPath)}));
  EXPECT_FALSE(EngineTookACheckpoint());
  EXPECT_EQ(Names(kC8), kNewFolder);  // the folders stay
  EXPECT_EQ(state.frame.currentCheckpoint, 7);
}

// No reading happened before the creation; the first reading afterwards still finds 7 on disk
// below the new 8.
TEST(CreationBeforeReadingTest, TheFirstReadingStillListsTheOlderCheckpoints) {
  CatalogueSetup setup;
  setup.Start();
  setup.WriteCheckpoint("C:\\VNTL\\CPS\\000007", HeaderNow("Seven"), 6);
  ASSERT_EQ(CFX_NewCheckpoint(setup.state, "Eight", kAllDrives, 1, 0, 0), 0);
  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->number, 8);
  ASSERT_NE(NextVisible(head), nullptr);
  EXPECT_EQ(NextVisible(head)->number, 7);
  EXPECT_EQ(CFX_GetCheckpointCount(setup.state), 2);
}

// Both states start at 7. The second creator numbers after the 8 the first took, giving 9 with
// parent 8, rather than reusing 8 as a left-over folder. 8's headers still say "First".
TEST_F(CreationTest, ASecondCreatorNumbersAfterTheCheckpointTheFirstTookMeanwhile) {
  // Another process started at checkpoint 7 too; it creates after this one, as the drive locks
  // that every creator holds let it.
  LibraryState second(machine.machine());
  ASSERT_EQ(CFX_Initialize(second, plat::HWnd::kNone), 0);
  ASSERT_EQ(CFX_NewCheckpoint(state, "First", kAllDrives, 1, 0, 0), 0);
  ASSERT_EQ(CFX_NewCheckpoint(second, "Second", kAllDrives, 1, 0, 0), 0);

  EXPECT_EQ(ErrorLog(), Lines{});  // nothing was taken for a left-over folder
  for (const char* folder : {kC8, kD8}) {
    EXPECT_EQ(machine.ReadFile(std::string(folder) + "\\CPC.HDR"), HeaderNow("First"));
  }
  for (const char* folder : {"C:\\VNTL\\CPS\\000009", "D:\\VNTL\\CPS\\000009"}) {
    EXPECT_EQ(Names(folder), (NameList{"000008.PAR", "CPC.HDR", "DIRS", "FILES"})) << folder;
  }
  EXPECT_EQ(second.frame.currentCheckpoint, 9);
  EXPECT_EQ(second.store.list.head()->number, 9);
  EXPECT_EQ(second.store.list.head()->parentNumber, 8);
  EXPECT_EQ(MachineLog("engine.log").back(), "CPC_CheckPoint 8 -> 9 drives 0000000C");
}

// An engine state whose checkpoint is not a number, or whose drive set is all ones with checkpoint
// 0, makes start-up return -1. Creation then returns -1 too, leaving the existing folder untouched
// and logging nothing.
TEST(CreationEngineTest, AnEngineThatIsNotUsableTakesNothingAndNoFolderIsTouched) {
  for (const char* engine : {"[engine]\ndrives=0000000C\ncheckpoint=seven\n",
                             "[engine]\ndrives=FFFFFFFF\ncheckpoint=0\n"}) {
    // A front end that goes on although start-up said that the engine has no checkpoint.
    CatalogueSetup setup(kDefaultMachineIni, engine);
    setup.WriteCheckpoint("C:\\VNTL\\CPS\\000001", HeaderNow("One"), -1);
    EXPECT_EQ(CFX_Initialize(setup.state, plat::HWnd::kNone), -1);
    EXPECT_EQ(CFX_NewCheckpoint(setup.state, "Two", kAllDrives, 1, 0, 0), -1) << engine;
    EXPECT_EQ(setup.Names("C:\\VNTL\\CPS\\000001"), (NameList{"CPC.HDR", "DIRS", "FILES"}));
    EXPECT_EQ(setup.ErrorLog(), Lines{});
  }
}

// ScopedProcessState gives the state-less exports this state. A null description makes a header
// with an empty description, and the list read afterwards starts at 8.
TEST_F(CreationTest, TheExportsTakeTheProcessState) {
  ScopedProcessState scope(state);
  EXPECT_EQ(::CFX_NewCheckpoint(nullptr, CFX_ALL_DRIVES, 1, 0, 0), 0);
  EXPECT_EQ(machine.ReadFile(std::string(kC8) + "\\CPC.HDR"), HeaderNow(""));
  EXPECT_EQ(::CFX_GetCheckpoints()->number, 8);
}

}  // namespace
}  // namespace cfx
