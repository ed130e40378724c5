// `tolvane restore N`: the library's preparation, and what tolvane says the restart runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

// The line that a prepared restore puts on top of AUTOEXEC.BAT and into AUTOEXEC.KR, with its
// CRLF.
constexpr const char* kLine =
    "C:\\PROGRA~1\\Tolvane\\CRESTORE C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD\r\n";
// The demo AUTOEXEC.BAT. Each run of it appends a line to STARTS.LOG and copies CONFIG.SYS to
// CONFIG.BAK, which appends COPY's report too.
constexpr const char* kAutoexec =
    "@ECHO OFF\r\nSET TEMP=C:\\WINDOWS\\TEMP\r\n"
    "REM A line for every start, and a copy of CONFIG.SYS as it was then.\r\n"
    "ECHO Started with %TEMP% as the temporary folder>>%TEMP%\\STARTS.LOG\r\n"
    "COPY C:\\CONFIG.SYS %TEMP%\\CONFIG.BAK>>%TEMP%\\STARTS.LOG\r\n";
// Holds the restore program's command line once a restart has run the restore.
constexpr const char* kCommand = "C:\\Program Files\\Tolvane\\CRESTORE.CMD";
// Found, with the AUTOEXEC.BAT line, when the restore was prepared but no restart was asked for.
// After a restart that was carried out, only kCommand is there.
constexpr const char* kPrepared = "C:\\Program Files\\Tolvane\\CRESTORE.CMX";

// What tolvane says of the restart, and the lines it leaves in log/restarts.log and in the
// demo AUTOEXEC.BAT's STARTS.LOG.
constexpr const char* kRestarted =
    "The machine restarted and ran C:\\AUTOEXEC.BAT.\n\nC:\\>C:\\PROGRA~1\\Tolvane\\CRESTORE "
    "C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD\nIt started C:\\PROGRA~1\\Tolvane\\CRESTORE.EXE "
    "C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD: exit 0\n";
// The two lines one restart adds when it runs the restore program.
constexpr const char* kRestartLog =
    "restart C:\\AUTOEXEC.BAT\nrestart ran C:\\PROGRA~1\\Tolvane\\CRESTORE.EXE "
    "C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD: exit 0\n";
// What one run of kAutoexec appends: its ECHO line and COPY's report.
constexpr const char* kStartLines =
    "Started with C:\\WINDOWS\\TEMP as the temporary folder\r\n        1 file(s) copied\r\n";

/// A machine with checkpoints 1, 2 and 3 (current).
void ThreeCheckpoints(TolvaneRunner& tolvane) {
  // ASSERT_EQ in a void helper returns only from the helper, so a caller goes on after a failed
  // create unless it checks for a fatal failure.
  tolvane.InitMachine();
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Second"}).code, 0);
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Third"}).code, 0);
}

TEST(Restore, PreparesTheRestoreAndSaysWhatTheRestartRuns) {
  TolvaneRunner tolvane;
  ThreeCheckpoints(tolvane);
  // --verify adds "-v" to the command line; --yes answers the questions.
  RunResult result = tolvane.OnMachine({"restore", "1", "--verify", "--yes"});
  EXPECT_EQ(result.code, 0) << result.err;
  // -r carries the checkpoint asked for, and -c3 matches the third checkpoint being current. The
  // later tests check the same start without -v.
  const std::string command = "-v -r1 -c3 -n5 -dC -iC:\\PROGRA~1\\Tolvane -pC:\\VNTL\\CPS";
  // kLine without its final "\r\n": a size of 69 would give 67.
  const std::string line(kLine, std::string_view(kLine).size() - 2);
  EXPECT_EQ(result.out,
            "The restore to checkpoint 1 is prepared, and the machine was asked to restart. At "
            "the restart\nC:\\AUTOEXEC.BAT runs the restore program first:\n    " +
                line + "\nwith the command line in C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD:\n    " +
                command +
                "\n(C:\\VNTL\\CPS\\AUTOEXEC.KR holds the line too, beside MSDOS.KR and "
                "CONFIG.KR.)\nThis machine's restore program does not roll the drives back yet: "
                "they stay as they are.\n" +
                kRestarted);
  // The files as the restore program finds them at the start.
  EXPECT_EQ(tolvane.DriveFile("C:\\AUTOEXEC.BAT"), std::string(kLine) + kAutoexec);
  // The command line ends in CRLF, as the machine writes lines.
  EXPECT_EQ(tolvane.DriveFile(kCommand), command + "\r\n");
  // The CMX is gone once the restart has run.
  EXPECT_FALSE(tolvane.DriveExists(kPrepared));
  EXPECT_EQ(tolvane.DriveFile("C:\\VNTL\\CPS\\AUTOEXEC.KR"), kLine);
  // The library asked for the restart, and tolvane carried it out once the library ended: the
  // start ran the restore program, then the rest of AUTOEXEC.BAT.
  EXPECT_EQ(tolvane.MachineFile("log/restarts.log"),
            std::string("ExitWindowsEx 0x00000002 reboot\n") + kRestartLog);
  // Exactly one start's lines, so the rest of AUTOEXEC.BAT ran once after the restore program.
  EXPECT_EQ(tolvane.DriveFile("C:\\WINDOWS\\TEMP\\STARTS.LOG"), kStartLines);
  const std::string ui = tolvane.MachineFile("log/ui.log");
  // ui.log records the dialogs the library showed: the confirmation and the disk check.
  EXPECT_THAT(ui, HasSubstr("Are you sure you want to Restore your system to Checkpoint 1?"));
  EXPECT_THAT(ui, HasSubstr("Tolvane - Check Disk"));
  // Nothing was rolled back: the checkpoints are as they were.
  EXPECT_THAT(tolvane.OnMachine({"list"}).out, HasSubstr("3*"));

  // The same restore again puts a CRESTORE.CMD like the earlier one in place; declined, the
  // earlier one stays as it was.
  RunResult again = tolvane.OnMachine({"restore", "1", "--verify", "--yes"});
  // A second restore replaces the prepared files and restarts again.
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("is prepared, and the machine was asked to restart"));
  // The declined run exits with 3 and touches neither CRESTORE.CMD nor restarts.log.
  RunResult declined = tolvane.OnMachine({"restore", "1", "--no"});
  EXPECT_EQ(declined.code, 3);
  EXPECT_THAT(declined.err, HasSubstr("cancelled: nothing was written\n"));
  EXPECT_EQ(tolvane.DriveFile(kCommand), command + "\r\n");
  // Two full request-and-restart pairs, one from each restore that was carried out, and none from
  // the declined one.
  EXPECT_EQ(tolvane.MachineFile("log/restarts.log"),
            std::string("ExitWindowsEx 0x00000002 reboot\n") + kRestartLog +
                "ExitWindowsEx 0x00000002 reboot\n" + kRestartLog);
}

TEST(Restore, ARestartRefusedLeavesThePreparedRestoreForTheNextRestart) {
  TolvaneRunner tolvane;
  ThreeCheckpoints(tolvane);
  // Another program of the machine holds it open, as every process that opened it does.
  const int other = ::open((tolvane.machine() + "/locks/machine.open").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  RunResult result = tolvane.OnMachine({"restore", "2", "--yes"});
  EXPECT_EQ(result.code, 1);
  EXPECT_THAT(result.out, HasSubstr("The restore to checkpoint 2 is prepared"));
  EXPECT_EQ(result.err,
            "tolvane restore: the machine did not restart: another program has the machine "
            "open: a restart would end it; close it first; then: tolvane machine restart\n");
  // The library's reboot request was logged, but no restart followed.
  EXPECT_EQ(tolvane.MachineFile("log/restarts.log"), "ExitWindowsEx 0x00000002 reboot\n");
  // The first 11 characters, with no -v because --verify was not given.
  EXPECT_EQ(tolvane.DriveFile(kCommand).substr(0, 11), "-r2 -c3 -n5");
  ::close(other);
  // With the lock released, a plain restart runs the restore that was left prepared.
  RunResult restart = tolvane.OnMachine({"machine", "restart"});
  EXPECT_EQ(restart.code, 0) << restart.err;
  EXPECT_EQ(restart.out, kRestarted);
  // The log now equals that of a restore that restarted at once.
  EXPECT_EQ(tolvane.MachineFile("log/restarts.log"),
            std::string("ExitWindowsEx 0x00000002 reboot\n") + kRestartLog);
}

// Each case runs on a fresh machine with three checkpoints and restores to 2. No case ends with
// CRESTORE.CMD or a logged restart. prepared tells whether the CMX and the AUTOEXEC.BAT line are
// left behind.
TEST(Restore, EveryOtherEndSaysWhatWasWrittenAndWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* script;
    // The first of the four is the machine file, machine.ini in every case here.
    std::vector<std::array<const char*, 4>> keys;  // machine.ini: section, key, value
    int code;
    const char* message;
    bool prepared;  // CRESTORE.CMX and the AUTOEXEC.BAT line are there
  };
  // A script answers dialogs by title, as "title => button". The last case has no script and no
  // --yes, so the question cannot be answered and it exits with 2.
  const Case cases[] = {
      {"answered No", {"--no"}, "", {}, 3, "cancelled: nothing was written", false},
      {"restart cancelled",
       {},
       "Are you sure => Yes\nrestart your computer => Cancel\n",
       {},
       3,
       "cancelled: the files written stay (a later restore writes them again), and no restart "
       "was asked for:\n  C:\\AUTOEXEC.BAT",
       true},
      {"disk check cancelled",
       {},
       "Are you sure => Yes\nCheck Disk Error => Cancel\n",
       {{"machine.ini", "drive D", "disk_error", "1"}},
       1,
       "the restore was not prepared; nothing was written",
       false},
      {"drive held by another program",
       {"--yes"},
       "",
       {{"machine.ini", "drive D", "locked_by_other", "1"}},
       1,
       "a monitored drive is locked by another program",
       false},
      {"disk in drive A:",
       {"--yes"},
       "",
       {{"machine.ini", "drive A", "media", "1"}},
       2,
       "there is a disk in drive A:",
       false},
      {"nobody to answer", {}, "", {}, 2, "this asks a question", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TolvaneRunner tolvane;
    ThreeCheckpoints(tolvane);
    // The keys are set after the checkpoints are made, so they affect only the restore.
    for (const auto& key : c.keys) tolvane.SetMachineKey(key[0], key[1], key[2], key[3]);
    std::vector<std::string> arguments = {"restore", "2"};
    // The case's operands follow "restore 2".
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult result = tolvane.OnMachine(arguments, c.script);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_FALSE(tolvane.DriveExists(kCommand));
    EXPECT_EQ(tolvane.MachineFile("log/restarts.log"), "");
    EXPECT_EQ(tolvane.DriveExists(kPrepared), c.prepared);
    // AUTOEXEC.BAT keeps the demo lines, with kLine on top only when the restore was prepared.
    EXPECT_EQ(tolvane.DriveFile("C:\\AUTOEXEC.BAT"),
              (c.prepared ? std::string(kLine) : std::string()) + kAutoexec);
  }
}

// Unlike the cancelled disk check in the table above, --yes lets ScanDisk mend D:. It sets
// disk_error back to 0, and the restore is prepared and carried out.
TEST(Restore, ScanDiskMendsADriveInErrorAndTheRestoreGoesOn) {
  TolvaneRunner tolvane;
  ThreeCheckpoints(tolvane);
  tolvane.SetMachineKey("machine.ini", "drive D", "disk_error", "1");
  RunResult result = tolvane.OnMachine({"restore", "2", "--yes"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(tolvane.MachineFile("log/ui.log"), HasSubstr("Run ScanDisk"));
  EXPECT_THAT(tolvane.MachineFile("machine.ini"), HasSubstr("disk_error=0"));
  EXPECT_EQ(tolvane.DriveFile(kCommand).substr(0, 11), "-r2 -c3 -n5");
}

// A checkpoint that does not exist is refused with exit 2 before any dialog, so ui.log stays
// empty.
TEST(Restore, ACheckpointThatIsNotThereIsBadUsage) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult result = tolvane.OnMachine({"restore", "7", "--yes"});
  EXPECT_EQ(result.code, 2);
  EXPECT_THAT(result.err, HasSubstr("there is no checkpoint 7 (see: tolvane list)"));
  EXPECT_EQ(tolvane.MachineFile("log/ui.log"), "");
}

}  // namespace
}  // namespace tolvane::test
