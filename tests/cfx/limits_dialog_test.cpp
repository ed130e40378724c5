// The limits dialog: the figures of the drive shown, edits taken or refused as they are made,
// the working copy kept from drive to drive, what OK stores and posts, Cancel, the capacity cap,
// an empty drive set, the keep days and their deferral, and the export.
#include "monitor/limits_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "cfx.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/preferences.h"
#include "frame/process_state.h"
#include "monitor/space_monitor.h"
#include "platform/standin/desktop.h"
#include "platform/threads.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/space_monitor_fixture.h"

namespace cfx {
namespace {

// Both of the fixture's drives, C: and D:, as a drive mask.
constexpr std::uint32_t kBothDrives = kOnC | kOnD;

// The started library of the space monitor's tests (C: of 2,000,000 KB, D: of 32 MB), with
// checkpoints 6 (3 MB on each drive) and 7, the current one (2 MB on D: as the engine reports
// it); C: limited to 20 MB free and 500 MB of checkpoints, D: to 10 MB and 8 MB.
class LimitsDialogTest : public ::testing::Test, public SpaceMonitorSetup {
 protected:
  LimitsDialogTest()
      : SpaceMonitorSetup("", "[engine]\ndrives=0000000C\ncheckpoint=7\nused_D=2097152\n") {
    // The limits are in KB: C: allows 20 MB free at least and 500 MB of checkpoints, D: 10 MB and
    // 8 MB.
    StartLibrary();
    BuildList(state, {{7, 6, kBothDrives, 0, 0}, {6, -1, kBothDrives, 0, 3072}});
    SetLimits(kDriveC, 20 * 1024, 500 * 1024);
    SetLimits(kDriveD, 10 * 1024, 8 * 1024);
    // Reading the posted changes once here drains what start-up and setup posted, so each test
    // counts only its own.
    ChangesPosted();
    // Ini writes are counted from here, so NewWrites sees only what the dialog writes.
    writes_ = Writes();
  }

  // By default the dialog lists both drives, shows the lowest one first and does not defer keep
  // days. From the tests, it returns 1 only when OK stores a changed drive limit.
  std::int32_t Open(std::uint32_t drives = kBothDrives, std::uint32_t first = kNoDrive,
                    std::int32_t defer = 0) {
    return CFX_ChangeLimits(state, drives, first, owner, defer);
  }
  // Gives minFree and maxUse of `drive` in KB.
  std::pair<std::uint32_t, std::uint32_t> Limits(int drive) {
    CFX_DriveLimits limits{};
    CFX_GetDriveLimits(state, drive, limits);
    return {limits.minFree, limits.maxUse};
  }
  std::uint64_t Writes() { return machine->faults().Count("WritePrivateProfileString"); }
  /// The ini writes since the fixture was made.
  std::uint64_t NewWrites() { return Writes() - writes_; }
  std::size_t Beeps() { return static_cast<plat::standin::Desktop&>(machine->ui()).beeps().size(); }

 private:
  std::uint64_t writes_ = 0;
};

// C:'s 2,000,000 KB shows as 1953 MB (rounded down), and that is the top of both spins. The 3 MB
// used is checkpoint 6's share of C:. OK with nothing edited writes nothing and posts nothing.
TEST_F(LimitsDialogTest, ItOpensOnTheFirstDriveWithItsFiguresAndOkAtOnceStoresNothing) {
  Script("Change Drive Limits => OK\n");
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(NewWrites(), 0u);
  EXPECT_EQ(ChangesPosted(), 0);
  const std::string log = UiLog();
  EXPECT_NE(log.find("dialog 103 \"Change Drive Limits\" opened\n"
                     "  static -1 \"Select Drive:\"\n"
                     "  combo 1004 2 entries, selected 0 focus\n"
                     "    \"System (C:)\"\n"
                     "    \"Data (D:)\"\n"
                     "  group 1030 \"Checkpoint Space Limit for Drive C:\"\n"
                     "  static -1 \"Space Limit for Checkpoints:\"\n"
                     "  edit 1005 \"500\"\n"
                     "  spin 1008 500 of 0-1953\n"
                     "  static -1 \"Space Used by Checkpoints:\"\n"
                     "  static 1015 \"3\"\n"
                     "  static -1 \"Total Disk Capacity:\"\n"
                     "  static 1013 \"1953\"\n"
                     "  group 1031 \"Free Space Limit for Drive C:\"\n"
                     "  static -1 \"Minimum Free Space:\"\n"
                     "  edit 1006 \"20\"\n"
                     "  spin 1009 20 of 10-1953\n"),
            std::string::npos)
      << log;
  // The keep-days edit shows the initial 1 and ranges from 1 to 14.
  EXPECT_NE(log.find("  edit 1028 \"1\"\n  spin 1029 1 of 1-14\n"), std::string::npos) << log;
}

TEST_F(LimitsDialogTest, EachChangeIsTakenOrUndoneWithABeepAsItIsMade) {
  struct Case {
    const char* actions;
    std::int32_t result;
    std::pair<std::uint32_t, std::uint32_t> limitsC;  // minFree, maxUse in KB after OK
    const char* keepDays;                             // the ini key after OK
    std::size_t beeps;
  } cases[] = {
      {"set 1005 2500", 0, {20480, 512000}, "<none>", 1},  // above the 1953 MB of C:
      {"set 1005 1500", 1, {20480, 1536000}, "<none>", 0},
      {"set 1005 1953", 1, {20480, 1999872}, "<none>", 0},
      {"set 1005 1954", 0, {20480, 512000}, "<none>", 1},
      {"type 1005 0", 0, {20480, 512000}, "<none>", 1},  // 5000
      {"type 1005 x", 0, {20480, 512000}, "<none>", 1},  // a number edit refuses it
      {"set 1005 abc", 0, {20480, 512000}, "<none>", 1},
      {"set 1005 99999999999", 0, {20480, 512000}, "<none>", 1},
      {"set 1005 \"\"", 1, {20480, 0}, "<none>", 0},   // empty reads as 0
      {"set 1006 5", 1, {5120, 512000}, "<none>", 0},  // below the spin's range
      {"set 1006 2000", 0, {20480, 512000}, "<none>", 1},
      {"set 1005 2500; set 1005 400", 1, {20480, 409600}, "<none>", 1},
      {"set 1028 15", 0, {20480, 512000}, "<none>", 1},
      {"set 1028 0", 0, {20480, 512000}, "<none>", 1},
      {"set 1028 14", 0, {20480, 512000}, "14", 0},  // keep days alone: 0, stored
      {"spin 1008 3; spin 1009 -15", 1, {10240, 515072}, "<none>", 0},  // 503 MB; 10 MB at most
      {"spin 1029 4", 0, {20480, 512000}, "5", 0},
  };
  // Limits, keep days and the ini key are reset for each case, so no case sees the edits of the
  // one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    SetLimits(kDriveC, 20 * 1024, 500 * 1024);
    SetLimits(kDriveD, 10 * 1024, 8 * 1024);
    state.frame.keepDays = 1;
    machine.SetIni("keepDays", nullptr);
    const std::size_t beeps = Beeps();
    Script(std::string("Change Drive Limits => ") + c.actions + "; OK\n");
    EXPECT_EQ(Open(), c.result);
    EXPECT_EQ(Limits(kDriveC), c.limitsC);
    // D: is never shown in these cases, so its limits must stay as set.
    EXPECT_EQ(Limits(kDriveD), std::make_pair(10240u, 8192u));
    EXPECT_EQ(machine.IniValue("keepDays"), c.keepDays);
    EXPECT_EQ(Beeps() - beeps, c.beeps);
    // OK posts one change exactly when it stored a limit.
    EXPECT_EQ(ChangesPosted(), c.result);
  }
}

TEST_F(LimitsDialogTest, EditsOfEveryDriveShownAreKeptUntilOkStoresThemOrCancelDropsThem) {
  // The first run edits C:, switches to D:, edits it and switches back, and OK stores both. The
  // second run does the same but cancels, dropping both edits.
  Script(
      "Change Drive Limits => set 1005 1500; pick 1004 D:; set 1006 12; pick 1004 C:; OK\n"
      "Change Drive Limits => set 1005 1000; pick 1004 D:; set 1006 15; Cancel\n");
  EXPECT_EQ(Open(), 1);
  EXPECT_EQ(Limits(kDriveC), std::make_pair(20480u, 1536000u));
  EXPECT_EQ(Limits(kDriveD), std::make_pair(12288u, 8192u));
  // cpc.ini holds the limits in MB.
  EXPECT_EQ(machine.IniValue("maxUse_C"), "1500");
  EXPECT_EQ(machine.IniValue("minFree_D"), "12");
  EXPECT_EQ(ChangesPosted(), 1);
  std::string log = UiLog();
  // D:'s figures, then C:'s again with the edit made for it.
  for (const char* line :
       {"  ~ group 1030 \"Checkpoint Space Limit for Drive D:\"\n", "  ~ static 1015 \"5\"\n",
        "  ~ static 1013 \"32\"\n", "  ~ edit 1005 \"8\"\n",
        "  ~ group 1031 \"Free Space Limit for Drive C:\"\n", "  ~ edit 1005 \"1500\"\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }

  const std::uint64_t writes = Writes();
  // Cancel returns 0, writes no ini key, leaves both drives' limits and posts nothing.
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(Limits(kDriveC), std::make_pair(20480u, 1536000u));
  EXPECT_EQ(Limits(kDriveD), std::make_pair(12288u, 8192u));
  EXPECT_EQ(ChangesPosted(), 0);
}

TEST_F(LimitsDialogTest, ALimitAboveTheCapacityIsStoredCappedForTheDriveShownOnly) {
  SetLimits(kDriveC, 20480, 3000000);
  SetLimits(kDriveD, 10240, 40000);
  Script("Change Drive Limits => OK\n");
  EXPECT_EQ(Open(), 1);
  // C:'s 3,000,000 KB is shown as its 1953 MB capacity. OK stores the capacity in KB, 2000000, and
  // the ini gets "1953". This counts as a change, so the result is 1.
  EXPECT_EQ(Limits(kDriveC), std::make_pair(20480u, 2000000u));
  EXPECT_EQ(machine.IniValue("maxUse_C"), "1953");
  // D:'s 40000 KB is above its 32 MB too, but D: is never shown, so it is left as it is.
  EXPECT_EQ(Limits(kDriveD), std::make_pair(10240u, 40000u));  // not shown
  EXPECT_NE(UiLog().find("  edit 1005 \"1953\"\n  spin 1008 1953 of 0-1953\n"), std::string::npos);

  // A limit not set is above any capacity too; a drive given first is shown first.
  SetLimits(kDriveD, kLimitUnset, kLimitUnset);
  Script("Change Drive Limits => OK\n");
  EXPECT_EQ(Open(kBothDrives, kDriveD), 1);
  // Only the maximum is capped, to D:'s 32768 KB. The unset minimum stays unset.
  EXPECT_EQ(Limits(kDriveD), std::make_pair(kLimitUnset, 32768u));
}

TEST_F(LimitsDialogTest, ADriveNotInTheSetOrNoneGivenShowsTheLowestOne) {
  // The set holds only D:. No first drive, numbers 7 and 26, and D:'s own number 3 all open on D:,
  // so the check below counts four openings.
  for (const std::uint32_t first : {kNoDrive, 7u, 26u, 3u}) {
    Script("Change Drive Limits => OK\n");
    EXPECT_EQ(Open(kOnD, first), 0);
  }
  EXPECT_EQ(UiLogCount("opened\n  static -1 \"Select Drive:\"\n"
                       "  combo 1004 1 entry, selected 0 focus\n    \"Data (D:)\"\n"
                       "  group 1030 \"Checkpoint Space Limit for Drive D:\""),
            4u);
  // All drives: the monitored ones, C: and D:.
  Script("Change Drive Limits => OK\n");
  // kAllDrives lists the drives that are monitored, here two.
  EXPECT_EQ(Open(kAllDrives), 0);
  EXPECT_EQ(UiLogCount("opened\n  static -1 \"Select Drive:\"\n  combo 1004 2 entries"), 1u);
}

TEST_F(LimitsDialogTest, WithoutDrivesTheListSaysSoTheEditsAreDisabledAndOkGivesZero) {
  // With an empty set the list has a placeholder, and the fields are disabled and show 0 (the
  // spins show 0 of 100-0). The script's edit of keep days is refused, and OK returns 0 without
  // writing.
  Script("Change Drive Limits => set 1028 5; OK\n");
  EXPECT_EQ(Open(0), 0);
  EXPECT_EQ(NewWrites(), 0u);
  const std::string log = UiLog();
  for (const char* line :
       {"  combo 1004 1 entry, selected 0 focus\n"
        "    \"[ No monitored drives. ]\"\n",
        "  edit 1005 \"0\" disabled\n  spin 1008 0 of 100-0 disabled\n", "  static 1015 \"0\"\n",
        "  static 1013 \"0\"\n", "  edit 1006 \"0\" disabled\n", "  static 1014 \"0\"\n",
        "  edit 1028 \"1\" disabled\n  spin 1029 0 of 100-0 disabled\n",
        "  ! set 1028 is disabled\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
}

TEST_F(LimitsDialogTest, DeferredKeepDaysAreHeldForTheApplyCall) {
  // With defer 1 the edited 9 is held in pendingKeepDays. Neither keepDays nor the ini changes
  // until CFX_ApplyNewKeepDays writes it.
  state.frame.keepDays = 4;
  Script("Change Drive Limits => set 1028 9; OK\n");
  EXPECT_EQ(Open(kBothDrives, kNoDrive, 1), 0);
  EXPECT_EQ(state.frame.keepDaysDeferred, 1);
  EXPECT_EQ(state.frame.pendingKeepDays, 9);
  EXPECT_EQ(state.frame.keepDays, 4);
  EXPECT_EQ(machine.IniValue("keepDays"), "<none>");
  EXPECT_EQ(CFX_ApplyNewKeepDays(state), 0);
  EXPECT_EQ(machine.IniValue("keepDays"), "9");
}

TEST_F(LimitsDialogTest, TheExportShowsTheDialogOverTheParentAndGivesItsResult) {
  state.frame.keepDays = 4;
  const ExportScope scope(state);
  // The first dialog is cancelled and the second changes C:'s minimum to 30 MB.
  Script("Change Drive Limits => Cancel\nChange Drive Limits => set 1006 30; OK\n");
  EXPECT_EQ(::CFX_ChangeLimits(kBothDrives, kNoDrive, reinterpret_cast<CFX_HWND>(owner), 1), 0);
  // Even after Cancel, a deferring call leaves the current 4 pending and marks the deferral. A
  // later non-deferring call takes the then current 6 and clears the mark.
  EXPECT_EQ(state.frame.pendingKeepDays, 4);
  EXPECT_EQ(state.frame.keepDaysDeferred, 1);
  state.frame.keepDays = 6;
  EXPECT_EQ(::CFX_ChangeLimits(kBothDrives, kDriveC, nullptr, 0), 1);
  EXPECT_EQ(state.frame.pendingKeepDays, 6);
  EXPECT_EQ(state.frame.keepDaysDeferred, 0);
  // 30 MB is 30720 KB, and C:'s maximum is untouched.
  EXPECT_EQ(Limits(kDriveC), std::make_pair(30720u, 512000u));
}

TEST_F(LimitsDialogTest, WhileAnotherThreadChangesTheListTheFigureWaitsUntilItIsDone) {
  plat::Threads& threads = machine->threads();
  std::atomic<bool> holding{false};
  std::unique_ptr<plat::Thread> creator;
  // The thread holds the new-checkpoint mutex for 1.5 s, and its exit code is what releasing the
  // mutex returns.
  ASSERT_EQ(threads.CreateThread(
                [&]() -> std::uint32_t {
                  CFX_GetNewChkptMutex(state, plat::kInfinite);
                  holding = true;
                  threads.Sleep(1500);
                  return static_cast<std::uint32_t>(CFX_RelNewChkptMutex(state));
                },
                "creator", creator),
            0u);
  // The short sleep lets the thread take the mutex first, and the assertion stops the test if it
  // did not.
  threads.Sleep(10);
  ASSERT_TRUE(holding);
  const std::uint64_t before = machine->kernel().NowMs();
  Script("Change Drive Limits => OK\n");
  EXPECT_EQ(Open(), 0);
  // The dialog cannot read the space used until the mutex is released, so it opens at least about
  // 1.5 s later, still showing 3 MB.
  EXPECT_GE(machine->kernel().NowMs() - before, 1490u);
  creator->Wait(plat::kInfinite);
  EXPECT_EQ(creator->ExitCode(), 1u);
  EXPECT_NE(UiLog().find("  static 1015 \"3\"\n"), std::string::npos);
}

TEST(LimitsDialogFromTheMonitorTest, ChangeLimitsInTheQuestionOpensItAtTheDriveOverItsLimit) {
  SpaceMonitorSetup setup;
  for (int number = 3; number <= 6; ++number) {
    // Checkpoints 3 to 6 each use 15 MB on D:, 60 MB in all, which is above the 50 MB set below.
    // The space check therefore asks to discard.
    setup.Checkpoint(number, number - 1, 0, kLongAgo, 15 * 1024);  // 60 MB
  }
  setup.Checkpoint(7, 6, 0, kLongAgo);
  setup.StartLibrary();
  setup.SetLimits(kDriveD, 0, 50 * 1024);
  setup.Script(
      "Confirm Discard => Change Limits\n"
      "Change Drive Limits => set 1005 30; OK\n");
  // Answering Change Limits opens the dialog on D:, the second entry. The edit sets D:'s maximum
  // to 30 MB, stored as 30720 KB and as "30" in the ini, and the dialog ends with 1.
  CheckSpaceOnDrives(setup.state);
  CFX_DriveLimits limits{};
  CFX_GetDriveLimits(setup.state, kDriveD, limits);
  EXPECT_EQ(limits.maxUse, 30u * 1024);
  EXPECT_EQ(setup.machine.IniValue("maxUse_D"), "30");
  const std::string log = setup.UiLog();
  EXPECT_NE(log.find("  combo 1004 2 entries, selected 1 focus\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  group 1030 \"Checkpoint Space Limit for Drive D:\"\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("dialog 103 \"Change Drive Limits\" ended with 1\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace cfx
