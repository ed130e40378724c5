// The space monitor's own checkpoints: made under drive locks and marked automatic, the
// creation's failure handed back, a failed lock given back and either reported or answered by
// dropping the drive; and the checkpoint space of a drive with the current checkpoint's figure
// refreshed from the engine.
#include "monitor/automatic_checkpoint.h"

#include <gtest/gtest.h>

#include <optional>

#include "monitor/drive_checkpoint_space.h"
#include "tests/cfx/space_monitor_fixture.h"

namespace cfx {
namespace {

TEST(AutomaticCheckpointTest, MadeUnderLocksOrFailingWithTheLocksGivenBack) {
  // extraD goes into drive D's machine section and engine into the engine's; head is the number
  // expected at the list's head, 8 when a checkpoint was made over the existing 7.
  struct Case {
    const char* name;
    const char* extraD;
    const char* engine;
    bool dropOnFailure;
    std::int32_t result;
    std::int32_t head;
    bool dMonitored;
  } cases[] = {
      {"made", "", "", false, 0, 8, true},
      {"made at once", "", "", true, 0, 8, true},
      {"the engine refuses", "", "refuse=3\n", false, -1, 7, true},
      {"the engine refuses at once", "", "refuse=1\n", true, 1, 7, true},
      {"D: cannot be locked", "locked_by_other=1\n", "", false, CFX_E_LOCK, 7, true},
      {"D: cannot be locked: dropped", "locked_by_other=1\n", "", true, 0, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceMonitorSetup setup(c.extraD, std::string(tolvane::test::kEngineState) + c.engine);
    // The list starts with checkpoint 7 at its head, so a made checkpoint shows as 8.
    setup.Checkpoint(7, 6, 0);
    setup.StartLibrary();
    AutomaticCheckpoint outcome = AutomaticCheckpoint::kMade;
    const std::optional<DriveIndex> dropOnFailure =
        c.dropOnFailure ? std::optional(DriveIndex(kDriveD)) : std::nullopt;
    EXPECT_EQ(MakeAutomaticCheckpoint(setup.state, "Automatic Checkpoint", kAllDrives,
                                      dropOnFailure, &outcome),
              c.result);
    const CheckpointRecord* head = setup.state.store.list.head();
    EXPECT_EQ(head->number, c.head);
    // Only a made checkpoint carries the automatic-for-space flag.
    EXPECT_EQ((head->flags & CPTF_AUTO_FOR_SPACE) != 0, c.head == 8);
    EXPECT_EQ(DriveSet(setup.state.frame.monitoredDrives).Has(DriveIndex(kDriveD)), c.dMonitored);
    // Every case, failures included, leaves no drive locked.
    EXPECT_EQ(setup.state.drives.lockedDrives, 0u);
    // Changes are posted in every case except a lock failure that is reported.
    EXPECT_EQ(setup.ChangesPosted() > 0, c.result != CFX_E_LOCK);
    // When D: was dropped, the made checkpoint covers C: only, CleanDrives is written to the ini,
    // and the engine's last call disables D.
    if (!c.dMonitored) {
      EXPECT_EQ(outcome, AutomaticCheckpoint::kDriveDropped);
      EXPECT_EQ(head->driveSet, kOnC);
      EXPECT_EQ(setup.machine.IniValue("CleanDrives"), "00000008");
      EXPECT_EQ(setup.MachineLog("engine.log").back(), "CPC_DisableDrive D");
    }
  }
}

TEST(AutomaticCheckpointTest, OnlyAYoungAutomaticCheckpointIsRecent) {
  SpaceMonitorSetup setup;
  setup.StartLibrary();
  struct Case {
    std::uint32_t flags;
    std::uint32_t made;
    bool recent;
  } cases[] = {
      {CPTF_AUTO_FOR_SPACE, DosDateTime(1999, 11, 10, 13, 55, 2), true},  // 598 seconds
      {CPTF_AUTO_FOR_SPACE, DosDateTime(1999, 11, 10, 13, 55), false},    // 600 seconds
      {CPTF_AUTO_FOR_SPACE, DosDateTime(1999, 11, 10, 15, 0), true},      // in the future
      {0, DosDateTime(1999, 11, 10, 14, 0), false},
  };
  for (const Case& c : cases) {
    CheckpointRecord record{};
    record.flags = c.flags;
    record.dateTime = c.made;
    EXPECT_EQ(IsRecentAutomaticCheckpoint(setup.state, record), c.recent) << std::hex << c.made;
  }
}

TEST(DriveCheckpointSpaceTest, TheCurrentFigureComesFromTheEngineAndTheRestFromTheRecords) {
  // The engine reports 204800 used on D: for checkpoint 7; 204800 divided by 1024 is the 200
  // expected below.
  SpaceMonitorSetup setup("", "[engine]\ndrives=0000000C\ncheckpoint=7\nused_D=204800\n");
  setup.StartLibrary();  // no checkpoint folders: the list is built here
  BuildList(setup.state, {{7, 6, kOnC | kOnD, 0, 100},
                          {6, 5, kOnC | kOnD, 0, 1000},
                          {5, 4, kOnC | kOnD, kOnD, 2000},  // discarded on D:
                          {4, 3, kOnC | kOnD, 0, 4000, CPTF_REMOVED},
                          {3, -1, kOnC, 0, 8000}});
  FindCheckpoint(setup.state, 6)->spaceKB[kDriveD] = CFX_SPACE_UNSIZED;
  CheckpointRecord* current = setup.state.store.list.head();
  current->frontEndSets[0] = kOnC | kOnD;
  current->frontEndSets[4] = kOnD;

  // Checkpoint 6 is unsized on D:, 5 is discarded there, 4 is removed and 3 is not on D:, so only
  // the current checkpoint's 200 counts.
  EXPECT_EQ(DriveCheckpointSpace(setup.state, DriveIndex(kDriveD)), 200u);
  EXPECT_EQ(current->spaceKB[kDriveD], 200);
  // Refreshing the figure marks D: as changed and takes D: out of every front-end set.
  EXPECT_EQ(current->changedSet, kOnD);
  EXPECT_EQ(current->frontEndSets[0], kOnC);
  EXPECT_EQ(current->frontEndSets[4], 0u);
  EXPECT_EQ(setup.ChangesPosted(), 1);

  FindCheckpoint(setup.state, 6)->spaceKB[kDriveD] = 1000;
  current->changedSet = 0;
  // With 6 sized at 1000, the total is 200 + 1000 = 1200; 5, 4 and 3 still add nothing.
  EXPECT_EQ(DriveCheckpointSpace(setup.state, DriveIndex(kDriveD)), 1200u);
  EXPECT_EQ(current->changedSet, 0u);  // the figure did not change
  // An unchanged figure posts nothing.
  EXPECT_EQ(setup.ChangesPosted(), 0);
  // Index 26 gives 0.
  EXPECT_EQ(DriveCheckpointSpace(setup.state, DriveIndex(26)), 0u);
}

}  // namespace
}  // namespace cfx
