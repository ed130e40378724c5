// The space monitor's limits: the shortfall of a drive over its checkpoint space limit or under
// its free space limit, the keep-days exception, the box when discarding cannot help, the
// limits-exceeded question answered each way, and the replacement of the current checkpoint.
#include "monitor/space_monitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/checkpoint_mutexes.h"
#include "monitor/limit_discard.h"
#include "store/checkpoint_creation.h"
#include "tests/cfx/space_monitor_fixture.h"

namespace cfx {
namespace {

// Sizes in these tests count kilobytes, so one megabyte is 1024 of them and 15 * kMB is 15360 KB.
constexpr std::uint32_t kMB = 1024;
// The machine's clock shows 11/10/99 2:05 PM, so these stamps lie three hours, five minutes and
// eleven minutes before it. The tests expect an automatic checkpoint to be treated differently at
// five minutes than at eleven, so the boundary the monitor keeps lies between the two.
constexpr std::uint32_t kHoursAgo3 = DosDateTime(1999, 11, 10, 11, 5);
constexpr std::uint32_t kMinutesAgo5 = DosDateTime(1999, 11, 10, 14, 0);
constexpr std::uint32_t kMinutesAgo11 = DosDateTime(1999, 11, 10, 13, 54);

// The UI log's line for the Confirm Discard dialog; a test finds it only when the limits question
// was asked.
constexpr const char* kDialogOpened = "dialog 102 \"Tolvane - Confirm Discard\" opened";
// Prefix of the dialog's text when the checkpoint space limit caused the question. Tests append
// the chosen numbers and the closing quote, as "3\"" or "6, 7\"". The log writes line breaks as
// backslash-n, hence the doubled backslashes.
constexpr const char* kSpaceLimitText =
    "static 1003 \"The amount of space used by Checkpoints on drive D: has exceeded your Drive "
    "Space Limit for that drive.\\n\\nEither change your limit, or click 'Discard', and Tolvane "
    "will discard the following Checkpoints: ";
// The same prefix when the free space limit caused the question, so a test can tell which limit
// was reported.
constexpr const char* kFreeLimitText =
    "static 1003 \"The amount of free space on drive D: is less than or equal to your Free Space "
    "Limit for that drive .\\n\\nEither change your limit or click 'Discard' and Tolvane will "
    "discard the following Checkpoints: ";
// Text of the message box that replaces the question when no discard could reach the free space
// limit.
constexpr const char* kFreeLimitBox =
    "text \"The amount of free space on drive D: is less than or equal to your Free Space Limit "
    "for that drive and discarding Checkpoints won't free enough space.\\n\\nPlease change your "
    "Free Space Limit now.\"";

// Plain substring search, used on the whole UI log.
bool Has(const std::string& log, const std::string& text) {
  return log.find(text) != std::string::npos;
}

/// Checkpoints 3 to 6 marked with `eachKB` on D:, made at `made`, and the current checkpoint 7.
void FourMarkedCheckpoints(SpaceMonitorSetup& setup, std::uint32_t eachKB, std::uint32_t made) {
  // Each of 3 to 6 holds no data but a space marker of eachKB on D:, so their space comes from the
  // markers. With 15 MB each, D: counts 60 MB of checkpoint space.
  for (int number = 3; number <= 6; ++number) setup.Checkpoint(number, number - 1, 0, made, eachKB);
  setup.Checkpoint(7, 6, 0, made);
}

TEST(SpaceLimitTest, OverTheSpaceLimitOnlyTheKeepDaysOfTheOldestCheckpointHoldTheDiscardBack) {
  for (const std::int32_t keepDays : {1, 0}) {
    SCOPED_TRACE(keepDays);
    SpaceMonitorSetup setup;
    FourMarkedCheckpoints(setup, 15 * kMB, kHoursAgo3);  // 60 MB
    setup.StartLibrary();
    setup.state.frame.keepDays = keepDays;
    // 60 MB against a 50 MB limit leaves 10 MB to free, and checkpoint 3's 15 MB covers that
    // alone, hence the list "3". With keepDays 1, the three-hour-old checkpoint 3 stays kept and
    // no question opens.
    setup.SetLimits(kDriveD, 0, 50 * kMB);
    // Answering Change Limits discards nothing, so folder 000003 stays first in both runs.
    setup.Script("Confirm Discard => Change Limits");

    CheckSpaceOnDrives(setup.state);
    const std::string log = setup.UiLog();
    EXPECT_EQ(Has(log, kDialogOpened), keepDays == 0) << log;
    EXPECT_EQ(Has(log, std::string(kSpaceLimitText) + "3\""), keepDays == 0) << log;
    EXPECT_EQ(setup.ChangeLimitsCalled(), keepDays == 0);
    EXPECT_EQ(setup.FoldersOnD().front(), "000003");
  }
}

TEST(SpaceLimitTest, UnderTheFreeSpaceLimitTheLargerShortfallWinsAndKeepDaysDoNotCount) {
  SpaceMonitorSetup setup;
  FourMarkedCheckpoints(setup, 15 * kMB, kMinutesAgo5);  // 60 MB, all young
  setup.StartLibrary();
  // Free space is 5 MB under minFree and checkpoint space 20 MB over maxUse. The 20 MB decides, so
  // 3 alone (15 MB) is too little and 3, 4 (30 MB) are listed. The text is still that of the free
  // limit, and the default keepDays does not hold these young checkpoints back.
  setup.SetLimits(kDriveD, setup.FreeKB(kDriveD) + 5 * kMB, 40 * kMB);  // 20 MB over
  setup.Script("Confirm Discard => Change Limits");

  CheckSpaceOnDrives(setup.state);
  const std::string log = setup.UiLog();
  EXPECT_TRUE(Has(log, std::string(kFreeLimitText) + "3, 4\"")) << log;
  EXPECT_TRUE(setup.ChangeLimitsCalled());
  // Change Limits was chosen, so every folder on D: stays.
  EXPECT_EQ(setup.FoldersOnD(), (NameList{"000003", "000004", "000005", "000006", "000007"}));
}

TEST(SpaceLimitTest, ExactlyAtALimitNothingIsNeededOneKilobyteOverItIs) {
  struct Case {
    const char* name;
    std::int32_t minFreeOffsetKB;  // minFree = free space + offset
    std::int32_t maxUseOffsetKB;   // maxUse = checkpoint space + offset
    bool asked;
  } cases[] = {
      {"free space at minFree", 0, 0, false},
      {"free space 1 KB below minFree", 1, 0, true},
      {"checkpoint space at maxUse", -1000, 0, false},
      {"checkpoint space 1 KB over maxUse", -1000, -1, true},
  };
  // Checkpoint space here is the 60 MB of the four markers, and one offset is always 0 or well
  // clear. So each case puts exactly one limit at its boundary or 1 KB past it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceMonitorSetup setup;
    FourMarkedCheckpoints(setup, 15 * kMB, kLongAgo);
    setup.StartLibrary();
    // Widened to 64 bits so that a negative offset subtracts before the result is narrowed back to
    // an unsigned count.
    const auto offset = [](std::uint32_t kb, std::int32_t by) {
      return static_cast<std::uint32_t>(static_cast<std::int64_t>(kb) + by);
    };
    setup.SetLimits(kDriveD, offset(setup.FreeKB(kDriveD), c.minFreeOffsetKB),
                    offset(60 * kMB, c.maxUseOffsetKB));
    setup.Script("Confirm Discard => Change Limits");
    CheckSpaceOnDrives(setup.state);
    EXPECT_EQ(Has(setup.UiLog(), kDialogOpened), c.asked);
    EXPECT_EQ(setup.ChangeLimitsCalled(), c.asked);
  }
}

TEST(SpaceLimitTest, WhenDiscardingEverythingCannotMeetTheLimitTheUserIsToldToChangeIt) {
  struct Case {
    const char* name;
    std::uint32_t flags;  // of the current checkpoint
    std::uint32_t made;   // when it was made
    bool onD;             // the current checkpoint still on D:
    bool told;
    bool limitsDialog;
  } cases[] = {
      {"a checkpoint made by hand", 0, kLongAgo, true, true, true},
      {"an automatic checkpoint 5 minutes old", CPTF_AUTO_FOR_SPACE, kMinutesAgo5, true, false,
       false},
      {"an automatic checkpoint 11 minutes old", CPTF_AUTO_FOR_SPACE, kMinutesAgo11, true, true,
       true},
      {"a checkpoint by hand 5 minutes old", 0, kMinutesAgo5, true, true, true},
      {"the current checkpoint no longer on D:", 0, kLongAgo, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceMonitorSetup setup;
    // Four markers of 50 MB claim 200 MB. A minFree 300 MB above the present free space cannot be
    // reached even by discarding them all.
    FourMarkedCheckpoints(setup, 50 * kMB, kLongAgo);  // 200 MB
    setup.Checkpoint(7, 6, 0, c.made);
    setup.StartLibrary();
    // The head of the list is the newest checkpoint, 7, which is the current one.
    CheckpointRecord* current = setup.state.store.list.head();
    current->flags |= c.flags;
    // Leaves checkpoint 7 recorded on C: alone, so it no longer counts on D:.
    if (!c.onD) current->driveSet = kOnC;
    setup.SetLimits(kDriveD, setup.FreeKB(kDriveD) + 300 * kMB, kLimitUnset);

    CheckSpaceOnDrives(setup.state);
    const std::string log = setup.UiLog();
    EXPECT_EQ(Has(log, "message box \"Tolvane\" opened (OK, exclamation, topmost)"), c.told) << log;
    EXPECT_EQ(Has(log, kFreeLimitBox), c.told);
    EXPECT_EQ(setup.ChangeLimitsCalled(), c.limitsDialog);
    // In no case is the discard question asked, and in every case folder 000003 stays on D:.
    EXPECT_FALSE(Has(log, "dialog 102"));
    EXPECT_EQ(setup.FoldersOnD().front(), "000003");
  }
}

TEST(SpaceLimitTest, WithoutAnyCheckpointNothingIsSaidOrDone) {
  SpaceMonitorSetup setup;
  setup.StartLibrary();
  // No checkpoint folders were written, so the catalogue comes up empty.
  ASSERT_EQ(setup.state.store.list.head(), nullptr);
  setup.SetLimits(kDriveD, setup.FreeKB(kDriveD) + 300 * kMB, kLimitUnset);
  CheckSpaceOnDrives(setup.state);
  // Neither a dialog nor a message box opens, although the free limit can't be met.
  EXPECT_EQ(setup.UiLog().find("opened"), std::string::npos) << setup.UiLog();
  EXPECT_FALSE(setup.ChangeLimitsCalled());
}

TEST(LimitQuestionTest, TheQuestionAnsweredEachWayWithAndWithoutItsCheckBox) {
  struct Case {
    const char* script;
    std::int32_t warningBefore;
    bool asked;
    bool discarded;
    bool limitsDialog;
    bool turnedOff;
  } cases[] = {
      {"Confirm Discard => Discard", 1, true, true, false, false},
      {"Confirm Discard => Change Limits", 1, true, false, true, false},
      {"Confirm Discard => check 1002; Discard", 1, true, true, false, true},
      {"Confirm Discard => check 1002; Change Limits", 1, true, false, true, true},
      {"", 0, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SpaceMonitorSetup setup;
    FourMarkedCheckpoints(setup, 15 * kMB, kLongAgo);
    setup.StartLibrary();
    // 1 asks before discarding; 0 discards at once, as the last case shows.
    setup.state.frame.discardWarning = c.warningBefore;
    setup.SetLimits(kDriveD, 0, 50 * kMB);
    // The empty script stands for the case with no question, where nothing is to be answered.
    if (*c.script != '\0') setup.Script(c.script);

    CheckSpaceOnDrives(setup.state);
    const std::string log = setup.UiLog();
    EXPECT_EQ(Has(log, kDialogOpened), c.asked) << log;
    if (c.asked) {
      EXPECT_TRUE(Has(log,
                      "  checkbox 1002 \"Don't show me this dialog again; discard Checkpoints "
                      "automatically when my limits have been exceeded.\" unchecked"))
          << log;
    }
    // A discarded checkpoint's folder on D: is renamed with ".XXX", which still sorts first.
    EXPECT_EQ(setup.FoldersOnD().front(), c.discarded ? "000003.XXX" : "000003");
    EXPECT_EQ(setup.ChangesPosted() > 0, c.discarded);
    EXPECT_EQ(setup.ChangeLimitsCalled(), c.limitsDialog);
    // Checking box 1002 turns the question off; otherwise the flag keeps the value it had.
    EXPECT_EQ(setup.state.frame.discardWarning, c.turnedOff || c.warningBefore == 0 ? 0 : 1);
    // Turning it off also writes ConfirmDiscard=0 and sends WM_COMMAND 33334 to the Vendrel
    // Tolvane window. Without the check box, the ini has no such value and nothing is sent.
    EXPECT_EQ(setup.machine.IniValue("ConfirmDiscard"), c.turnedOff ? "0" : "<none>");
    EXPECT_EQ(setup.MachineLog("frontends.log"),
              c.turnedOff ? Lines{"Vendrel Tolvane: WM_COMMAND 33334"} : Lines{});
    EXPECT_FALSE(Has(log, "In order to discard"));  // the current checkpoint is not chosen
  }
}

/// The engine reports 2 MB for the current checkpoint 7 on D:.
constexpr std::string_view kEngineCurrent2MB =
    "[engine]\ndrives=0000000C\ncheckpoint=7\nused_D=2097152\n";

TEST(CurrentCheckpointDiscardTest, TheCurrentCheckpointIsReplacedUnlessYoungAutomaticOrDeclined) {
  struct Case {
    const char* name;
    std::uint32_t flags;  // of the current checkpoint
    std::uint32_t made;
    std::int32_t warning;
    const char* extraD;
    const char* script;
    const char* replacement;  // the new current checkpoint's description, or none
  } cases[] = {
      {"an automatic checkpoint 5 minutes old stays", CPTF_AUTO_FOR_SPACE, kMinutesAgo5, 1, "",
       "Confirm Discard => Discard", nullptr},
      {"an automatic checkpoint 11 minutes old is replaced", CPTF_AUTO_FOR_SPACE, kMinutesAgo11, 0,
       "", "", "Automatic Checkpoint"},
      {"asked and described", 0, kLongAgo, 1, "",
       "Confirm Discard => Discard\nIn order to discard => OK\n"
       "New Checkpoint => set 1016 Before cleanup; OK",
       "Before cleanup"},
      {"the new checkpoint declined", 0, kLongAgo, 1, "",
       "Confirm Discard => Discard\nIn order to discard => Cancel", nullptr},
      {"the description cancelled", 0, kLongAgo, 1, "",
       "Confirm Discard => Discard\nIn order to discard => OK\nNew Checkpoint => Cancel", nullptr},
      {"the question turned off in the dialog", 0, kLongAgo, 1, "",
       "Confirm Discard => check 1002; Discard", "Automatic Checkpoint"},
      {"the drives cannot be locked", 0, kLongAgo, 0, "locked_by_other=1\n", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceMonitorSetup setup(c.extraD, kEngineCurrent2MB);
    setup.Checkpoint(6, 5, 0, kLongAgo, kMB);
    setup.Checkpoint(7, 6, 0, c.made);
    setup.StartLibrary();
    setup.state.store.list.head()->flags |= c.flags;
    setup.state.frame.keepDays = 0;
    setup.state.frame.discardWarning = c.warning;
    // The engine reports 2 MB for checkpoint 7 and the marker 1 MB for 6. That makes 3 MB against
    // a 1 MB limit, so 2 MB must go and 6 alone is not enough.
    setup.SetLimits(kDriveD, 0, kMB);  // 3 MB used: 6 and 7 are chosen
    if (*c.script != '\0') setup.Script(c.script);

    CheckSpaceOnDrives(setup.state);
    const std::string log = setup.UiLog();
    if (c.warning != 0) {
      EXPECT_TRUE(Has(log, std::string(kSpaceLimitText) + "6, 7\"")) << log;
    }
    const CheckpointRecord* head = setup.state.store.list.head();
    if (c.replacement != nullptr) {
      EXPECT_EQ(head->number, 8);
      EXPECT_STREQ(head->description, c.replacement);
      EXPECT_NE(head->flags & CPTF_AUTO_FOR_SPACE, 0u);
      // Checkpoint 6 is discarded in every case; only the fate of 7 differs. A replacement is
      // always number 8 and is flagged as made for space.
      EXPECT_EQ(setup.FoldersOnD(), (NameList{"000006.XXX", "000007.XXX", "000008"}));
    } else {
      EXPECT_EQ(head->number, 7);
      EXPECT_EQ(setup.FoldersOnD(), (NameList{"000006.XXX", "000007"}));
    }
    // The "In order to discard" question shows exactly in the cases whose script answers it.
    EXPECT_EQ(Has(log,
                  "In order to discard the current Checkpoint, a new Checkpoint must be "
                  "created."),
              std::string(c.script).find("In order") != std::string::npos);
    if (std::string(c.script).find("New Checkpoint") != std::string::npos) {
      // The New Checkpoint dialog comes with its description field filled in from the discarded
      // number.
      EXPECT_TRUE(Has(log, "edit 1016 \"Checkpoint 7 discarded\"")) << log;
    }
    // Whatever happened, the monitor leaves no drive locked.
    EXPECT_EQ(setup.state.drives.lockedDrives, 0u);
  }
}

TEST(CurrentCheckpointDiscardTest, ACheckpointMadeWhileTheQuestionIsOpenStopsTheDiscard) {
  SpaceMonitorSetup setup("", kEngineCurrent2MB);
  setup.Checkpoint(6, 5, 0, kLongAgo, kMB);
  setup.Checkpoint(7, 6, 0, kLongAgo);
  setup.StartLibrary();
  setup.state.frame.keepDays = 0;
  setup.SetLimits(kDriveD, 0, kMB);
  // The second question stays open for its scripted wait. In that time the thread below makes a
  // checkpoint of its own.
  setup.Script("Confirm Discard => Discard\nIn order to discard => wait 5; OK");
  std::unique_ptr<plat::Thread> frontEnd;
  ASSERT_EQ(setup.machine->threads().CreateThread(
                [&setup] {
                  // The 2000 ms delay lets the monitor reach the second question before the
                  // checkpoint is made.
                  setup.machine->threads().Sleep(2000);
                  CFX_GetNewChkptMutex(setup.state, plat::kInfinite);
                  CFX_NewCheckpoint(setup.state, "Made meanwhile", kAllDrives, 1, 0, 0);
                  CFX_RelNewChkptMutex(setup.state);
                  return 0u;
                },
                "front end", frontEnd),
            plat::err::kSuccess);

  CheckSpaceOnDrives(setup.state);
  frontEnd->Wait(plat::kInfinite);
  EXPECT_STREQ(setup.state.store.list.head()->description, "Made meanwhile");
  // Nothing is discarded, not even 6, and no further dialog follows. Checkpoint 6 keeps its
  // discard mark, as the comment beside the next check notes.
  EXPECT_EQ(setup.FoldersOnD(), (NameList{"000006", "000007", "000008"}));
  EXPECT_NE(FindCheckpoint(setup.state, 6)->flags & CPTF_DISCARD, 0u);  // chosen again next time
  EXPECT_FALSE(Has(setup.UiLog(), "dialog 105"));
  EXPECT_GE(setup.ChangesPosted(), 1);
}

/// Holds deleteCheckpointMutex (or newCheckpointMutex) on a thread of its own for five seconds.
class MutexHolder {
 public:
  MutexHolder(SpaceMonitorSetup& setup, bool newMutex) {
    EXPECT_EQ(setup.machine->threads().CreateThread(
                  [&setup, newMutex] {
                    if (newMutex) {
                      CFX_GetNewChkptMutex(setup.state, plat::kInfinite);
                    } else {
                      CFX_GetDelChkptMutex(setup.state, plat::kInfinite);
                    }
                    setup.machine->threads().Sleep(5000);
                    if (newMutex) {
                      CFX_RelNewChkptMutex(setup.state);
                    } else {
                      CFX_RelDelChkptMutex(setup.state);
                    }
                    return 0u;
                  },
                  "holder", thread_),
              plat::err::kSuccess);
    // The 1 ms sleep lets the holder take its mutex before the constructor returns. The calls
    // inside the holder's scope therefore run while the mutex is held, and the destructor waits
    // out the five seconds.
    setup.machine->threads().Sleep(1);  // the holder has the mutex
  }
  ~MutexHolder() { thread_->Wait(plat::kInfinite); }

 private:
  std::unique_ptr<plat::Thread> thread_;
};

TEST(LimitDiscardTest, NothingChosenOrTheDeleteMutexBusyMeansNoQuestion) {
  SpaceMonitorSetup setup;
  FourMarkedCheckpoints(setup, 15 * kMB, kMinutesAgo5);  // kept by keepDays 1
  setup.StartLibrary();
  // With every checkpoint young, nothing can be chosen, and the result is -1 without a question.
  EXPECT_EQ(LimitDiscard(setup.state, DriveIndex(kDriveD), 10 * kMB, false), -1);
  {
    MutexHolder holder(setup, false);
    // With the delete mutex held elsewhere, the result is -1 as well.
    EXPECT_EQ(LimitDiscard(setup.state, DriveIndex(kDriveD), 10 * kMB, true), -1);
  }
  EXPECT_EQ(setup.UiLog().find("opened"), std::string::npos) << setup.UiLog();
  EXPECT_EQ(setup.FoldersOnD().front(), "000003");
}

TEST(SpaceLimitTest, WhileAFrontEndHoldsEitherMutexTheDriveWaitsForTheNextRun) {
  for (const bool newMutex : {false, true}) {
    SCOPED_TRACE(newMutex ? "newCheckpointMutex" : "deleteCheckpointMutex");
    SpaceMonitorSetup setup;
    FourMarkedCheckpoints(setup, 15 * kMB, kLongAgo);
    setup.StartLibrary();
    setup.SetLimits(kDriveD, 0, 50 * kMB);
    {
      MutexHolder holder(setup, newMutex);
      // The held mutex makes the check pass D: by without asking.
      CheckSpaceOnDrives(setup.state);
      EXPECT_EQ(setup.UiLogCount(kDialogOpened), 0u);
      EXPECT_FALSE(setup.ChangeLimitsCalled());
    }
    setup.Script("Confirm Discard => Change Limits");
    // Once the holder has let go, the next run asks as usual.
    CheckSpaceOnDrives(setup.state);
    EXPECT_EQ(setup.UiLogCount(kDialogOpened), 1u);
    EXPECT_TRUE(setup.ChangeLimitsCalled());
  }
}

}  // namespace
}  // namespace cfx
