// `tolvane schedule`, `limits` and `exclude`: the settings of the library, shown, changed and
// read back by a later run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

TEST(Schedule, SetsShowsAndTurnsOffTheWeeklySchedule) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // With nothing in cpc.ini, schedule reports that nothing is scheduled.
  EXPECT_EQ(tolvane.OnMachine({"schedule"}).out, "No checkpoints are scheduled.\n");

  // Times given out of order and twice are kept once each, in ascending order, as the library
  // needs them.
  RunResult set =
      tolvane.OnMachine({"schedule", "set", "mon,WED,friday", "13:30", "9:00", "13:30"});
  EXPECT_EQ(set.code, 0) << set.err;
  const std::string table =
      "Day        Checkpoints at\n"
      "---------  ----------------\n"
      "Sunday     -\n"
      "Monday     9:00 AM, 1:30 PM\n"
      "Tuesday    -\n"
      "Wednesday  9:00 AM, 1:30 PM\n"
      "Thursday   -\n"
      "Friday     9:00 AM, 1:30 PM\n"
      "Saturday   -\n";
  // Times are shown on a 12-hour clock, and a day with no time shows "-".
  EXPECT_EQ(set.out, table);
  EXPECT_NE(tolvane.IniValue("scheduleTimes"), "");
  // A new process reads the same table back from cpc.ini.
  EXPECT_EQ(tolvane.OnMachine({"schedule"}).out, table);  // read back from cpc.ini

  // weekend is Saturday and Sunday, and the new set replaces the old days, so Monday is now "-".
  RunResult weekend = tolvane.OnMachine({"schedule", "set", "weekend", "23:59"});
  EXPECT_THAT(weekend.out, HasSubstr("Sunday     11:59 PM\nMonday     -\n"));
  EXPECT_THAT(weekend.out, HasSubstr("Saturday   11:59 PM\n"));

  RunResult off = tolvane.OnMachine({"schedule", "off"});
  EXPECT_EQ(off.code, 0) << off.err;
  EXPECT_EQ(off.out, "No checkpoints are scheduled.\n");
  EXPECT_EQ(tolvane.OnMachine({"schedule"}).out, "No checkpoints are scheduled.\n");
}

// 0:30 to 23:30 is 24 times, which is accepted. A 25th is refused with exit 2, and the stored
// schedule stays as it was.
TEST(Schedule, MoreTimesThanTheLibraryKeepsAreRefused) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  std::vector<std::string> arguments = {"schedule", "set", "daily"};
  for (int hour = 0; hour < 24; ++hour) arguments.push_back(std::to_string(hour) + ":30");
  EXPECT_EQ(tolvane.OnMachine(arguments).code, 0);
  arguments.push_back("23:45");
  RunResult result = tolvane.OnMachine(arguments);
  EXPECT_EQ(result.code, 2);
  EXPECT_THAT(result.err, HasSubstr("at most 24 times a day, not 25"));
  EXPECT_THAT(tolvane.OnMachine({"schedule"}).out, HasSubstr("11:30 PM\n"));  // unchanged
}

TEST(Limits, ShowsTheLimitsTheKeepDaysAndTheDiscardQuestion) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // keepDays and ConfirmDiscard are shown as the two sentences below, not as table columns.
  tolvane.SetIniValue("keepDays", "3");
  tolvane.SetIniValue("ConfirmDiscard", "0");
  RunResult result = tolvane.OnMachine({"limits", "show"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, ::testing::ContainsRegex("\nC: +SYSTEM .* 196 MB +20 MB +yes\n"));
  EXPECT_THAT(result.out,
              HasSubstr("Checkpoints younger than 3 days are kept from a discard for the space "
                        "limit.\nThe library discards checkpoints for a limit without asking.\n"));
}

TEST(Limits, TheDialogStoresWhatTheUserTypedAndCancelStoresNothing) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // The script answers the limits dialog with two set commands and OK. The values typed, 300 and
  // 50, show as C:'s limit and keep-free space.
  RunResult changed =
      tolvane.OnMachine({"limits"}, "Change Drive Limits => set 1005 300; set 1006 50; OK\n");
  EXPECT_EQ(changed.code, 0) << changed.err;
  EXPECT_THAT(changed.out, HasSubstr("Stored the new limits.\n"));
  EXPECT_THAT(changed.out, ::testing::ContainsRegex("\nC: +SYSTEM .* 300 MB +50 MB +yes\n"));
  EXPECT_EQ(tolvane.IniValue("maxUse_C"), "300");

  // --no cancels the dialog and still exits with 0, unlike restore's 3.
  RunResult cancelled = tolvane.OnMachine({"limits", "--no"});
  EXPECT_EQ(cancelled.code, 0) << cancelled.err;
  EXPECT_THAT(cancelled.out, HasSubstr("No limit was changed.\n"));
  EXPECT_EQ(tolvane.IniValue("maxUse_C"), "300");

  // With no script and neither --yes nor --no, the dialog cannot be answered and the command exits
  // with 2.
  RunResult nobody = tolvane.OnMachine({"limits"});
  EXPECT_EQ(nobody.code, 2);
  EXPECT_THAT(nobody.err, HasSubstr("this asks a question"));
}

TEST(Exclude, AddsListsAndRemovesDirectories) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  EXPECT_EQ(tolvane.OnMachine({"exclude"}).out, "No directory is excluded.\n");

  // Slashes and a trailing separator are written as the machine writes paths; a directory
  // that is not there is excluded all the same, and named; one given twice is kept once.
  RunResult added =
      tolvane.OnMachine({"exclude", "add", "C:/My Documents/", "D:\\Later", "c:\\my documents"});
  EXPECT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(added.out,
            "D:\\Later is not a directory on the machine now; it is excluded all the same.\n"
            "Excluded directories (their changes are not kept):\n"
            "  C:\\My Documents\n"
            "  D:\\Later\n");
  EXPECT_EQ(tolvane.IniValue("x1"), "C:\\My Documents*MYDOCU~1");
  EXPECT_THAT(tolvane.OnMachine({"exclude"}).out, HasSubstr("  D:\\Later\n"));

  // Removal matches regardless of letter case. D:\Later moves up to x1, and x2 becomes empty.
  RunResult removed = tolvane.OnMachine({"exclude", "remove", "c:\\MY DOCUMENTS"});
  EXPECT_EQ(removed.code, 0) << removed.err;
  EXPECT_EQ(removed.out, "Excluded directories (their changes are not kept):\n  D:\\Later\n");
  EXPECT_EQ(tolvane.IniValue("x2"), "");

  // Removing what is not excluded changes nothing.
  RunResult missing = tolvane.OnMachine({"exclude", "remove", "D:\\Later", "C:\\Nowhere"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.err, HasSubstr("C:\\Nowhere is not excluded"));
  EXPECT_EQ(tolvane.IniValue("x1"), "D:\\Later");
}

// The fault makes every WritePrivateProfileString call on a CPC.INI fail. Each command then exits
// with 1: its output shows what is in effect, and its error names what was not stored and quotes
// the error log.
TEST(Settings, ACpcIniThatCannotBeWrittenFailsTheCommandWithTheErrorLog) {
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
    const char* message;
  };
  const Case cases[] = {
      {{"exclude", "add", "D:\\Photos"},
       "No directory is excluded.\n",
       "the library could not keep these directories:\n  D:\\Photos\n"},
      {{"schedule", "set", "daily", "09:00"},
       "Sunday     9:00 AM\n",
       "the schedule was not stored, and holds only while this command runs:\n"},
      {{"limits"}, "Stored the new limits.\n", "not everything was stored:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    TolvaneRunner tolvane;
    tolvane.InitMachine();
    // The library logs what it cannot write, and goes on.
    tolvane.WriteMachineFile("faults.ini",
                             "[fault]\ncall=WritePrivateProfileString\npath=*\\CPC.INI\nevery=1\n");
    // The same script is passed to each case, and it answers the limits dialog.
    RunResult result = tolvane.OnMachine(c.arguments, "Change Drive Limits => set 1005 300; OK\n");
    EXPECT_EQ(result.code, 1);
    // exclude still lists nothing, schedule shows the time that holds only for this run, and
    // limits reports them as stored.
    EXPECT_THAT(result.out, HasSubstr(c.out));
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_THAT(result.err, HasSubstr("The error log"));
  }
}

}  // namespace
}  // namespace tolvane::test
