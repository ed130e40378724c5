// `tolvane bootdisk`, `bootdisk remind`, `machine insert` and `machine eject`, `install` and
// `uninstall` on temporary machines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

TEST(MachineDisk, PutsADiskInAndTakesItOutForLaterRuns) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // The drive may be named in lowercase and without a colon here, and with a trailing backslash
  // when ejected.
  RunResult inserted = tolvane.OnMachine({"machine", "insert", "a"});
  EXPECT_EQ(inserted.code, 0) << inserted.err;
  EXPECT_EQ(inserted.out, "A disk is in drive A:.\n");
  // The disk state is kept in machine.ini, so later runs on the same machine see the disk in or
  // out.
  EXPECT_THAT(tolvane.MachineFile("machine.ini"), HasSubstr("media=1"));
  RunResult ejected = tolvane.OnMachine({"machine", "eject", "A:\\"});
  EXPECT_EQ(ejected.code, 0) << ejected.err;
  EXPECT_EQ(ejected.out, "Drive A: is empty.\n");
  EXPECT_THAT(tolvane.MachineFile("machine.ini"), HasSubstr("media=0"));

  // C: is refused as not removable and Q: as absent, both with exit code 2.
  for (const char* drive : {"C:", "Q:"}) {
    RunResult wrong = tolvane.OnMachine({"machine", "insert", drive});
    EXPECT_EQ(wrong.code, 2) << drive;
    EXPECT_THAT(wrong.err, HasSubstr(drive[0] == 'C' ? "C: is neither a removable"
                                                     : "the machine has no drive Q:"));
  }
}

TEST(BootDisk, MakesTheDiskInTheFloppyDrive) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // With the drive empty the command exits 2 and names the insert command to run.
  RunResult empty = tolvane.OnMachine({"bootdisk", "--yes"});
  EXPECT_EQ(empty.code, 2);
  EXPECT_THAT(empty.err, HasSubstr("there is no disk in drive A:; put one in with: tolvane "
                                   "machine insert A:"));

  ASSERT_EQ(tolvane.OnMachine({"machine", "insert", "A:"}).code, 0);
  RunResult made = tolvane.OnMachine({"bootdisk", "--yes"});
  EXPECT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.out,
            "Made the Emergency Boot Disk in drive A:.\n"
            "It is still in the drive; take it out with: tolvane machine eject A:\n");
  // Making the disk records emergencyDiskCreated=1 in the ini, which the reminder checks later in
  // this file.
  EXPECT_EQ(tolvane.IniValue("emergencyDiskCreated"), "1");
  for (const char* file : {"A:\\IO.SYS", "A:\\COMMAND.COM", "A:\\AUTOEXEC.BAT"}) {
    EXPECT_TRUE(tolvane.DriveExists(file)) << file;
  }
  EXPECT_THAT(tolvane.MachineFile("log/ui.log"),
              HasSubstr("dialog 106 \"Tolvane - Create Emergency Boot Disk\" ended with 1"));
}

TEST(BootDisk, AFailureOrCancelMakesNoDisk) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  ASSERT_EQ(tolvane.OnMachine({"machine", "insert", "A:"}).code, 0);
  // Declining with --no exits 3, the code used for every cancel in this file.
  RunResult cancelled = tolvane.OnMachine({"bootdisk", "--no"});
  EXPECT_EQ(cancelled.code, 3);
  EXPECT_THAT(cancelled.err, HasSubstr("cancelled: no boot disk was made"));

  // The restore program cannot be copied: the box offers to try again, which the script
  // declines; the error log says why.
  std::filesystem::remove(tolvane.HostPath("C:\\Program Files\\Tolvane\\CRESTORE.EXE"));
  // The script answers the first dialog with its Create Disk button and the retry box that follows
  // the copy failure with Cancel.
  RunResult failed = tolvane.OnMachine(
      {"bootdisk"}, "Create Emergency Boot Disk => Create Disk\ntry again => Cancel\n");
  // A failure exits 1, quotes the error log on stderr, and leaves emergencyDiskCreated unset.
  EXPECT_EQ(failed.code, 1);
  EXPECT_THAT(failed.err, HasSubstr("no boot disk was made:\nThe error log"));
  EXPECT_THAT(failed.err, HasSubstr("Can't copy file"));
  EXPECT_EQ(tolvane.IniValue("emergencyDiskCreated"), "");
}

TEST(BootDisk, TheReminderAsksUntilADiskIsMadeOrItIsTurnedOff) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // Answering no to the reminder exits 3 and keeps reminding.
  RunResult later = tolvane.OnMachine({"bootdisk", "remind", "--no"});
  EXPECT_EQ(later.code, 3);
  EXPECT_THAT(later.err, HasSubstr("you will be reminded again"));

  // Checking box 1019 and pressing Apply turns the reminders off without making a disk.
  RunResult off = tolvane.OnMachine({"bootdisk", "remind"},
                                    "Create Emergency Boot Disk => check 1019; Apply\n");
  EXPECT_EQ(off.code, 0) << off.err;
  EXPECT_EQ(off.out, "You will not be reminded again. Make a disk with: tolvane bootdisk\n");
  RunResult quiet = tolvane.OnMachine({"bootdisk", "remind"});
  EXPECT_EQ(quiet.code, 0) << quiet.err;
  EXPECT_THAT(quiet.out, HasSubstr("Nothing to remind: the reminders were turned off."));

  // "Create Disk" goes on to the boot disk dialog.
  TolvaneRunner fresh;
  // A fresh machine is needed, since the reminders on the first one are off.
  fresh.InitMachine();
  ASSERT_EQ(fresh.OnMachine({"machine", "insert", "A:"}).code, 0);
  // With a disk in A:, --yes on the reminder runs the boot disk dialog and makes the disk; the
  // reminder then gives the already-made reason instead of the turned-off one.
  RunResult made = fresh.OnMachine({"bootdisk", "remind", "--yes"});
  EXPECT_EQ(made.code, 0) << made.err;
  EXPECT_THAT(made.out, HasSubstr("Made the Emergency Boot Disk in drive A:."));
  EXPECT_THAT(fresh.OnMachine({"bootdisk", "remind"}).out,
              HasSubstr("Nothing to remind: an Emergency Boot Disk was made already."));
}

TEST(Install, UninstallRemovesEverythingAndInstallPutsItBackOnTheDrivesChosen) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  // A second checkpoint, so the uninstall below has checkpoint 2 on C: and D: to remove.
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Second"}).code, 0);
  RunResult again = tolvane.OnMachine({"install", "--yes"});
  EXPECT_EQ(again.code, 2);
  EXPECT_THAT(again.err, HasSubstr("installed on this machine already"));

  // Declining the uninstall exits 3 and keeps checkpoint 2.
  RunResult kept = tolvane.OnMachine({"uninstall", "--no"});
  EXPECT_EQ(kept.code, 3);
  EXPECT_TRUE(tolvane.DriveExists("C:\\VNTL\\CPS\\000002"));

  RunResult removed = tolvane.OnMachine({"uninstall", "--yes"});
  EXPECT_EQ(removed.code, 0) << removed.err;
  EXPECT_THAT(removed.out, HasSubstr("Uninstalled Tolvane"));
  // The checkpoint folders on both drives and the program folder all go.
  for (const char* gone : {"C:\\VNTL", "D:\\VNTL\\CPS\\000002", "C:\\Program Files\\Tolvane"}) {
    EXPECT_FALSE(tolvane.DriveExists(gone)) << gone;
  }
  RunResult listed = tolvane.OnMachine({"list"});
  // Without an installation, list fails with 1 and suggests install.
  EXPECT_EQ(listed.code, 1);
  EXPECT_THAT(listed.err, HasSubstr("(install it with: tolvane install)"));

  // Cancelling the install exits 3 and leaves the machine uninstalled.
  RunResult cancelled = tolvane.OnMachine({"install", "--no"});
  EXPECT_EQ(cancelled.code, 3);
  EXPECT_EQ(tolvane.OnMachine({"list"}).code, 1);
  EXPECT_FALSE(tolvane.DriveExists("C:\\Program Files\\Tolvane"));

  // D: only: the first row (C:) untouched, D: ticked.
  RunResult installed = tolvane.OnMachine(
      {"install"}, "Select Drive => click 1022 (C:) at 8; click 1022 (D:) at 8; Next >\n");
  // The script clicks control 1022 at 8 in the C: row and then in the D: row before pressing Next;
  // only D: ends up with a checkpoint.
  EXPECT_EQ(installed.code, 0) << installed.err;
  EXPECT_THAT(installed.out, HasSubstr("Installed Tolvane, checkpoint 1 on D:\n"));
  EXPECT_THAT(installed.out, ::testing::ContainsRegex("\nD: +DATA .* yes\n"));
  // The first checkpoint is made on D: alone, and C: gets no checkpoint folder.
  EXPECT_TRUE(tolvane.DriveExists("D:\\VNTL\\CPS\\000001\\CPC.HDR"));
  EXPECT_FALSE(tolvane.DriveExists("C:\\VNTL\\CPS\\000001"));
  RunResult list = tolvane.OnMachine({"list"});
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_THAT(list.out, HasSubstr("1*  11/10/1999"));
  // A checkpoint made after reinstalling continues the numbering at 2 on D:.
  EXPECT_EQ(tolvane.OnMachine({"create", "-d", "After"}).code, 0);
  EXPECT_TRUE(tolvane.DriveExists("D:\\VNTL\\CPS\\000002\\CPC.HDR"));
}

}  // namespace
}  // namespace tolvane::test
