// The emergency discard of a drive at the shut-off limit (10 MB free): old checkpoints
// discarded without a question, the current checkpoint replaced by an automatic one, a copy
// stopped or the drive dropped from monitoring, each reported in the status window.
#include "monitor/emergency_discard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/checkpoint_mutexes.h"
#include "frame/copy_state.h"
#include "monitor/space_monitor.h"
#include "tests/cfx/space_monitor_fixture.h"

namespace cfx {
namespace {

using Messages = std::vector<std::string>;

// Builds the status line for discarded old checkpoints; several picks the plural wording, so
// Discarded("3", false) gives "Checkpoint 3 has been discarded automatically...".
std::string Discarded(const char* list, bool several = true) {
  return std::string(several ? "Checkpoints " : "Checkpoint ") + list +
         (several ? " have" : " has") +
         " been discarded automatically to prevent drive D: from filling up entirely.";
}

// The two lines reported, in this order, when the current checkpoint 7 is replaced by an automatic
// one and then discarded on D:.
const std::string kReplaced =
    "An automatic Checkpoint has been created so the current checkpoint can be discarded to "
    "prevent drive D: from filling up entirely.";
const std::string kCurrentDiscarded =
    "Checkpoint 7 has been discarded automatically to prevent drive D: from filling up entirely.";
const std::string kDropped = "Drive D: is no longer being monitored due to low disk space.";
const std::string kCopyStopped = "The copy has been stopped due to insufficient disk space.";

// Mixing SpaceMonitorSetup into the fixture lets the test bodies call its helpers and reach state
// and machine directly.
class EmergencyDiscardTest : public ::testing::Test, public SpaceMonitorSetup {};

TEST_F(EmergencyDiscardTest, OldCheckpointsGoWithoutAQuestionInOneStatusLine) {
  // Checkpoints 3 to 6 each take 400 KB on D:; the current checkpoint 7 takes only 100 KB.
  for (int number = 3; number <= 6; ++number) Checkpoint(number, number - 1, 400);
  Checkpoint(7, 6, 100);
  StartLibrary();
  // 9216 KB free leaves D: 1024 KB below the 10240 KB shut-off limit.
  LeaveFree(kDriveD, 9 * 1024);

  CheckSpaceOnDrives(state);
  // 1024 KB short: 3, 4 and 5 free 402 KB each; the current checkpoint is never chosen.
  EXPECT_EQ(StatusMessages(), (Messages{Discarded("3-5")}));
  // Discarded folders stay in place with a .XXX suffix; 6 and the current 7 are untouched.
  EXPECT_EQ(FoldersOnD(), (NameList{"000003.XXX", "000004.XXX", "000005.XXX", "000006", "000007"}));
  // Three discards raise the free space to 9216 + 3 × 401 = 10419 KB, over the limit, so
  // checkpoint 6 is kept.
  EXPECT_EQ(FreeKB(kDriveD), 9 * 1024 + 3 * 401);
  EXPECT_EQ(VisibleNumbers(state), (Numbers{7, 6, 5, 4, 3}));  // still on C:
  // No question is asked: neither a message box nor dialog 102 appears in the UI log.
  EXPECT_EQ(UiLog().find("message box"), std::string::npos) << UiLog();
  EXPECT_EQ(UiLog().find("dialog 102"), std::string::npos) << UiLog();
  EXPECT_EQ(ChangesPosted(), 1);
  // Both busy flags are clear again once the check returns.
  EXPECT_EQ(state.monitor.emergencyBusy, false);
  EXPECT_EQ(state.monitor.monitorBusy, false);

  CheckSpaceOnDrives(state);  // above the limit now: nothing more
  EXPECT_EQ(StatusMessages().size(), 1u);
  EXPECT_EQ(ChangesPosted(), 0);
}

TEST_F(EmergencyDiscardTest, ACurrentCheckpointWhoseDiscardIsEnoughIsReplacedFirst) {
  Checkpoint(6, 5, 100);
  // At 3000 KB the current checkpoint is the one whose discard lifts D: above the limit.
  Checkpoint(7, 6, 3000);
  StartLibrary();
  LeaveFree(kDriveD, 9 * 1024);

  CheckSpaceOnDrives(state);
  // 6 alone frees too little and stays; 7 is discarded on D: behind a new checkpoint 8.
  EXPECT_EQ(StatusMessages(), (Messages{kReplaced, kCurrentDiscarded}));
  EXPECT_EQ(FoldersOnD(), (NameList{"000006", "000007.XXX", "000008"}));
  CheckpointRecord* head = state.store.list.head();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->number, 8);
  EXPECT_STREQ(head->description, "Automatic Checkpoint");
  EXPECT_NE(head->flags & CPTF_AUTO_FOR_SPACE, 0u);
  EXPECT_EQ(head->driveSet, kOnC | kOnD);
  EXPECT_EQ(FindCheckpoint(state, 7)->discardedSet, kOnD);
  EXPECT_GT(FreeKB(kDriveD), 10 * 1024u);
  // The drives locked for the replacement are unlocked again.
  EXPECT_EQ(state.drives.lockedDrives, 0u);
  const Lines engine = MachineLog("engine.log");
  // The new checkpoint's mask 0000000C is bits 2 and 3, C: and D:, and this engine call is the
  // last one logged.
  EXPECT_EQ(engine.back(), "CPC_CheckPoint_Now 7 -> 8 drives 0000000C");
  EXPECT_GE(ChangesPosted(), 1);
}

TEST(EmergencyDiscardEndTest, WhenDiscardingCannotHelpACopyStopsOrTheDriveLeavesMonitoring) {
  struct Case {
    const char* name;
    std::uint32_t currentKB;
    bool copy;
    const char* extraD;
    Messages messages;
    bool stillMonitored;
    std::int32_t head;
    NameList foldersOnD;
    const char* cleanDrives;
  } cases[] = {
      {"no copy: a checkpoint without D:", 100, false, "", {kDropped}, false, 8, {}, "<none>"},
      {"a copy stops", 100, true, "", {kCopyStopped}, true, 7, {"000006", "000007"}, "<none>"},
      {"a copy stops before the current checkpoint is replaced",
       3000,
       true,
       "",
       {kCopyStopped},
       true,
       7,
       {"000006", "000007"},
       "<none>"},
      {"drives not locked: dropped",
       100,
       false,
       "locked_by_other=1\n",
       {kDropped},
       false,
       7,
       {"000006", "000007"},
       "00000008"},
      {"drives not locked for the replacement: dropped, the current checkpoint kept",
       3000,
       false,
       "locked_by_other=1\n",
       {kDropped},
       false,
       7,
       {"000006", "000007"},
       "00000008"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds a fresh setup; extraD is handed to it, and "locked_by_other=1" makes the
    // locking of drives fail.
    SpaceMonitorSetup setup(c.extraD);
    setup.Checkpoint(6, 5, 100);
    setup.Checkpoint(7, 6, c.currentKB);
    setup.StartLibrary();
    std::int32_t stop = 0;
    const CFX_CopyEntry entries[] = {{0, 6}};
    // The copy is registered with stop pointing at the local flag, which the discard sets to 1
    // when it stops the copy.
    if (c.copy) CFX_SetCopyInProgress(setup.state, 1, &stop, entries, 1);
    setup.LeaveFree(kDriveD, 9 * 1024);

    // EmergencyDiscard gives false in the cases with a copy and true in all the others.
    EXPECT_EQ(EmergencyDiscard(setup.state), !c.copy);  // a stopped copy changes no checkpoint
    EXPECT_EQ(setup.StatusMessages(), c.messages);
    EXPECT_EQ(stop, c.copy ? 1 : 0);
    EXPECT_EQ(DriveSet(setup.state.frame.monitoredDrives).Has(DriveIndex(kDriveD)),
              c.stillMonitored);
    EXPECT_EQ(setup.state.store.list.head()->number, c.head);
    EXPECT_EQ(setup.FoldersOnD(), c.foldersOnD);
    EXPECT_EQ(setup.machine.IniValue("CleanDrives"), c.cleanDrives);
    EXPECT_EQ(setup.state.drives.lockedDrives, 0u);
    // A dropped drive leaves the head checkpoint on C: only, and the drives key 00000004 holds
    // just bit 2.
    if (!c.stillMonitored) {
      EXPECT_EQ(setup.state.store.list.head()->driveSet, kOnC);
      EXPECT_EQ(setup.machine.IniValue("drives"), "00000004");
    }
    // Where D: is recorded for cleaning (bit 3, 00000008), its limit is cleared and disabling it
    // is the last engine call.
    if (std::string(c.cleanDrives) != "<none>") {
      EXPECT_EQ(setup.machine.IniValue("minFree_D"), "<none>");  // cleared with the drive
      EXPECT_EQ(setup.MachineLog("engine.log").back(), "CPC_DisableDrive D");
    }
  }
}

// 10 MB is 10240 KB; only free space strictly below it triggers a discard, and at 10239 KB
// discarding checkpoint 3 alone is enough.
TEST(EmergencyDiscardLimitTest, ExactlyAtTheShutOffLimitNothingHappensOneKilobyteBelowItActs) {
  struct Case {
    std::uint32_t freeKB;
    Messages messages;
  } cases[] = {
      {10241, {}},
      {10240, {}},
      {10239, {Discarded("3", false)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeKB);
    SpaceMonitorSetup setup;
    for (int number = 3; number <= 6; ++number) setup.Checkpoint(number, number - 1, 400);
    setup.Checkpoint(7, 6, 100);
    setup.StartLibrary();
    setup.LeaveFree(kDriveD, c.freeKB);
    EXPECT_EQ(EmergencyDiscard(setup.state), !c.messages.empty());
    EXPECT_EQ(setup.StatusMessages(), c.messages);
    EXPECT_EQ(setup.FoldersOnD().front(), c.messages.empty() ? "000003" : "000003.XXX");
    // The UI log shows dialog 109 exactly in the case that discards.
    EXPECT_EQ(setup.UiLog().find("dialog 109") != std::string::npos, !c.messages.empty());
  }
}

TEST_F(EmergencyDiscardTest, ItWaitsForTheDeleteMutexHeldByAnotherThread) {
  for (int number = 3; number <= 6; ++number) Checkpoint(number, number - 1, 400);
  Checkpoint(7, 6, 100);
  StartLibrary();
  LeaveFree(kDriveD, 9 * 1024);
  std::unique_ptr<plat::Thread> holder;
  // The holder thread takes the delete mutex, keeps it for 5000 ms of the machine's clock, then
  // releases it.
  ASSERT_EQ(machine->threads().CreateThread(
                [this] {
                  CFX_GetDelChkptMutex(state, plat::kInfinite);
                  machine->threads().Sleep(5000);
                  CFX_RelDelChkptMutex(state);
                  return 0u;
                },
                "holder", holder),
            plat::err::kSuccess);
  // Sleeping 1 ms lets the holder run first and take the mutex.
  machine->threads().Sleep(1);  // the holder has the mutex
  const std::uint32_t before = machine->clock().GetTickCount();
  CheckSpaceOnDrives(state);
  // The check blocks on the mutex, so at least 4999 ticks pass before it completes.
  EXPECT_GE(machine->clock().GetTickCount() - before, 4999u);
  EXPECT_EQ(StatusMessages(), (Messages{Discarded("3-5")}));
  // Joins the holder so that it ends before the fixture is torn down.
  holder->Wait(plat::kInfinite);
}

}  // namespace
}  // namespace cfx
