// The boot disk dialog and the making of the disk: a made disk and what cpc.ini learns, the
// question for a disk, every failure with its box and its line in the log, C:\COMMAND.COM put
// back as it was, the temporary folder, another floppy drive, and the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/standin/faults.h"
#include "tests/cfx/boot_disk_fixture.h"
#include "tests/cfx/export_scope.h"

namespace cfx {
namespace {

constexpr const char* kReady = "will erase all the data";  // in the dialog while it is ready
constexpr const char* kMade = "successfully created";      // in the dialog once the disk is made
// kRemove is the box that Done shows while the disk is still in; kInsert is the question asked
// when the drive holds no disk.
constexpr const char* kRemove = "Please remove the Emergency Boot Disk.";
constexpr const char* kInsert = "insert a preformatted disk in drive A";
// Ends every error box's text; counting it tells error boxes from the other boxes.
constexpr const char* kTryAgain = "\n\nDo you want to try again?";

// One line of the UI script: the text to wait for, then the actions, several separated by
// semicolons, as in eject A; Done.
std::string Line(const char* text, const char* actions) {
  return std::string(text) + " => " + actions + "\n";
}

TEST(BootDiskTest, AMadeDiskHoldsTheSystemAndTheRestoreProgram) {
  BootDiskSetup setup;
  // A file put there before the making must be gone afterwards, erased by the format.
  setup.machine.WriteFile("A:\\OLD LETTER.TXT", "old");
  // Set so that a made disk can be seen to remove it from cpc.ini.
  setup.machine.SetIni("overInstall", "1");
  setup.Script(Line(kReady, "Create Disk") + Line(kMade, "Done") + Line(kRemove, "OK"));

  EXPECT_EQ(setup.Create(), 1);

  // Only the system files, the restore program, its table and the new AUTOEXEC.BAT remain.
  EXPECT_EQ(setup.Names("A:\\"), (NameList{"AUTOEXEC.BAT", "ccxtable.bin", "COMMAND.COM",
                                           "crestore.exe", "IO.SYS", "MSDOS.SYS"}));
  EXPECT_EQ(setup.machine.Read("A:\\AUTOEXEC.BAT"), "crestore\r\n");
  EXPECT_EQ(setup.machine.Read("A:\\crestore.exe"), kRestoreProgram);
  // The table comes from the install folder under its short path.
  EXPECT_EQ(setup.machine.Read("A:\\ccxtable.bin"),
            setup.machine.Read("C:\\PROGRA~1\\Tolvane\\CCXTABLE.BIN"));
  EXPECT_EQ(setup.Attributes("A:\\IO.SYS"),
            plat::attr::kReadOnly | plat::attr::kHidden | plat::attr::kSystem);
  // The missing temporary folder was made; the working files are gone from it. C:\COMMAND.COM
  // was there for sys only.
  EXPECT_EQ(setup.Names("C:\\WINDOWS\\TEMP"), NameList{});
  EXPECT_EQ(setup.Attributes("C:\\COMMAND.COM"), plat::attr::kInvalid);
  EXPECT_EQ(setup.machine.IniValue("emergencyDiskCreated"), "1");
  EXPECT_EQ(setup.machine.IniValue("overInstall"), "<none>");
  EXPECT_EQ(setup.machine.Log(), "");

  const std::string log = setup.UiLog();
  // The dialog opens asking for a disk, with the bar and Done hidden; once the disk is found, the
  // text changes to the erase warning, and ~ marks that change.
  EXPECT_NE(log.find("dialog 106 \"Tolvane - Create Emergency Boot Disk\" opened\n"
                     "  static 1025 \"Please insert a disk in drive A:.\"\n"
                     "  progress 1024 0 of 0-100 hidden\n"
                     "  button 1 \"Create Disk\" default focus\n"
                     "  button 2 \"Cancel\"\n"
                     "  button 3 \"Done\" hidden\n"
                     "  ~ static 1025 \"Please insert a preformatted disk in drive A:.\\n\\n"
                     "Creating an Emergency Boot Disk will erase all the data on the disk in "
                     "drive A:.\"\n"),
            std::string::npos)
      << log;
  // Each step of the making shows as a change of the same static text.
  for (const char* step :
       {"Formatting disk in drive A: ...", "Copying system files ...", "Copying files ..."}) {
    EXPECT_NE(log.find("  ~ static 1025 " + Logged(step)), std::string::npos) << step;
  }
  EXPECT_NE(log.find("dialog 106 \"Tolvane - Create Emergency Boot Disk\" ended with 1\n"
                     "  static 1025 \"\\nYour Emergency Boot Disk was successfully created.\\n\\n"
                     "Please remove the disk and store it in a safe place.\"\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(setup.UiLogCount("message box \"Tolvane\" opened (OK)\n  text " + Logged(kRemove)), 1u);
  EXPECT_EQ(setup.UiLogCount("unscripted"), 0u);
  // The engine hides while format runs, and only then.
  const Lines engine = setup.MachineLog("engine.log");
  // The line right after CPC_Hide must be CPC_Identify; the two asserts keep both iterators in
  // range before the dereference.
  const auto hide = std::find(engine.begin(), engine.end(), "CPC_Hide");
  ASSERT_NE(hide, engine.end());
  ASSERT_NE(hide + 1, engine.end());
  EXPECT_EQ(*(hide + 1), "CPC_Identify");
}

TEST(BootDiskTest, TheWorkingFilesHoldTheAnswersForFormatAndTheBatchAroundSys) {
  BootDiskSetup setup;
  // Kept where they are deleted, so that what the programs read can be seen.
  setup.machine.Fail("DeleteFile", "*\\FormatIn.txt", 5, true);
  setup.machine.Fail("DeleteFile", "*\\SysIt.bat", 5, true);
  setup.Script(Line(kReady, "Create Disk") + Line(kMade, "Done") + Line(kRemove, "OK"));
  EXPECT_EQ(setup.Create(), 1);
  // Compared byte for byte with what the code wrote as input for format.
  EXPECT_EQ(setup.machine.Read("C:\\WINDOWS\\TEMP\\FormatIn.txt"), "Y\r\r\x03\r");
  // The batch runs sys from C: to the floppy and makes A:\sys.ok only when sys ends below error
  // level 1.
  EXPECT_EQ(setup.machine.Read("C:\\WINDOWS\\TEMP\\SysIt.bat"),
            "C:\\WINDOWS\\command\\sys C: A:\r\nif errorlevel = 1 goto out\r\n"
            "md A:\\sys.ok\r\n:out");
  // FormatOut.txt told of no failure: it went.
  EXPECT_FALSE(setup.machine.Exists("C:\\WINDOWS\\TEMP\\FormatOut.txt"));
  // The mark of a successful sys went too.
  EXPECT_FALSE(setup.machine.Exists("A:\\sys.ok"));
  EXPECT_TRUE(setup.machine.Exists("A:\\IO.SYS"));
}

TEST(BootDiskTest, OnlyAWriteProtectedDiskStopsTheWriteTest) {
  BootDiskSetup setup;
  // Only the first create of the floppy's AUTOEXEC.BAT fails, with error 5: it is logged, but the
  // making goes on, writes the file and shows no retry box, unlike the error 13 of a
  // write-protected disk.
  setup.machine.Fail("CreateFile", "A:\\AUTOEXEC.BAT", 5, false);
  setup.Script(Line(kReady, "Create Disk") + Line(kMade, "Done") + Line(kRemove, "OK"));
  EXPECT_EQ(setup.Create(), 1);
  EXPECT_EQ(setup.ErrorLog(), Lines{"[5] Unable to create file:A:\\AUTOEXEC.BAT"});
  EXPECT_EQ(setup.machine.Read("A:\\AUTOEXEC.BAT"), "crestore\r\n");
  EXPECT_EQ(setup.UiLogCount("Do you want to try again?"), 0u);
}

TEST(BootDiskTest, DoneAsksOnceForTheDiskWhenItIsStillIn) {
  // When the disk is left in, Done brings the remove box once; when it is ejected before Done, no
  // box appears.
  struct Case {
    const char* name;
    std::string script;
    std::size_t removeBoxes;
  } cases[] = {
      {"left in", Line(kReady, "Create Disk") + Line(kMade, "Done") + Line(kRemove, "OK"), 1},
      {"taken out first", Line(kReady, "Create Disk") + Line(kMade, "eject A; Done"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootDiskSetup setup;
    setup.Script(c.script);
    EXPECT_EQ(setup.Create(), 1);
    EXPECT_EQ(setup.UiLogCount(Logged(kRemove)), c.removeBoxes);
    EXPECT_EQ(setup.UiLogCount("unscripted"), 0u);
  }
}

TEST(BootDiskTest, TheQuestionForADiskComesBackUntilOneIsIn) {
  struct Case {
    const char* name;
    std::string script;
    std::int32_t result;
    std::size_t questions;
  } cases[] = {
      {"cancelled", Line(kReady, "Create Disk") + Line(kInsert, "Cancel"), 0, 1},
      {"put in at the third",
       Line(kReady, "Create Disk") + Line(kInsert, "OK") + Line(kInsert, "OK") +
           Line(kInsert, "insert A; OK") + Line(kMade, "eject A; Done"),
       1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // media=0 leaves drive A: empty, so Create Disk brings the insert question; each OK without a
    // disk brings it back, and insert A puts a disk in before the third OK.
    BootDiskSetup setup(BootDiskMachineIni("media=0\n"));
    setup.Script(c.script);
    EXPECT_EQ(setup.Create(), c.result);
    EXPECT_EQ(setup.UiLogCount("message box \"Tolvane - Create Emergency Boot Disk\" opened "
                               "(OK/Cancel)\n  text \"Please insert a preformatted disk in drive "
                               "A:.\""),
              c.questions);
    // A missing disk is asked for, never reported in an error box.
    EXPECT_EQ(setup.UiLogCount("Do you want to try again?"), 0u);  // no error box
    EXPECT_EQ(setup.UiLogCount("unscripted"), 0u);
  }
}

TEST(BootDiskTest, AWriteProtectedDiskIsToldAndOkTriesAgain) {
  BootDiskSetup setup(BootDiskMachineIni("write_protected=1\n"));
  // OK on the write-protect box starts the making again, which fails the same way; Cancel then
  // ends it with 0, giving two boxes and two log lines with error 13.
  setup.Script(Line(kReady, "Create Disk") + Line("write protected", "OK") +
               Line("write protected", "Cancel"));
  EXPECT_EQ(setup.Create(), 0);
  const std::string text =
      std::string("Unable to create Emergency Boot Disk: Disk is write protected.") + kTryAgain;
  EXPECT_EQ(
      setup.UiLogCount("message box \"Tolvane\" opened (OK/Cancel, stop)\n  text " + Logged(text)),
      2u);
  EXPECT_EQ(setup.ErrorLog(), (Lines{"[13] Unable to create file:A:\\AUTOEXEC.BAT",
                                     "[13] Unable to create file:A:\\AUTOEXEC.BAT"}));
  // The retry started again with the disk: the buttons stayed hidden.
  EXPECT_NE(setup.UiLog().find("  button 1 \"Create Disk\" default hidden"), std::string::npos);
}

/// One way the making fails: the machine it happens on, what the box says, and the log line.
struct Failure {
  const char* name;
  std::string machineIni;
  const char* boxText;  // before "\n\nDo you want to try again?"
  const char* logLine;  // the last line of CPCERR.LOG; empty: none
  std::function<void(BootDiskSetup&)> arrange = nullptr;
};

TEST(BootDiskTest, EveryFailureIsShownWithItsTextAndLogged) {
  using Setup = BootDiskSetup;
  // Builds an arrange step that makes every call of `call` on `path` fail with `error`.
  auto fail = [](const char* call, const char* path, plat::Error error) {
    return [=](Setup& s) { s.machine.Fail(call, path, error, true); };
  };
  const Failure failures[] = {
      {"drive in use", BootDiskMachineIni("locked_by_other=1\n"),
       "Unable to create Emergency Boot Disk: Drive in use. Please close any applications that "
       "may be using drive A:.",
       ""},
      {"format terminated", BootDiskMachineIni("", "[program FORMAT]\noutput=Format terminated.\n"),
       "Unable to create Emergency Boot Disk: error = -1017", ""},
      {"format aborting", BootDiskMachineIni("", "[program FORMAT]\noutput=Aborting.\n"),
       "Unable to create Emergency Boot Disk: error = -1017", ""},
      {"format fails", BootDiskMachineIni("", "[program FORMAT]\nexit=4\n"),
       "Unable to create Emergency Boot Disk: error = -1002",
       "[4] Error running programC:\\WINDOWS\\command.com /c C:\\WINDOWS\\command\\format A: /q "
       "<C:\\WINDOWS\\TEMP\\FormatIn.txt >C:\\WINDOWS\\TEMP\\FormatOut.txt"},
      {"sys fails", BootDiskMachineIni("", "[program SYS]\nexit=1\n"),
       "Unable to create Emergency Boot Disk: Bad media. Please try a different disk in drive "
       "A:.",
       ""},
      {"too little room", BootDiskMachineIni("", ""),
       "Unable to create Emergency Boot Disk: Not enough space. Please erase the disk in drive "
       "A: or insert another disk.",
       "",
       [](Setup& s) {
         // A 1500 KB restore program cannot fit on the 1440 KB disk, so the room check fails.
         s.machine.WriteFile("C:\\Program Files\\Tolvane\\CRESTORE.EXE",
                             std::string(1500 * 1024, 'r'));
       }},
      {"no format answers", BootDiskMachineIni(),
       "Unable to create Emergency Boot Disk: error = -1015", "",
       fail("CreateFile", "*\\FormatIn.txt", 5)},
      {"no format output", BootDiskMachineIni(),
       "Unable to create Emergency Boot Disk: error = -1016", "",
       fail("CreateFile", "*\\FormatOut.txt", 5)},
      {"no batch file", BootDiskMachineIni(), "Unable to create Emergency Boot Disk: error = -1005",
       "[5] Unable to create file:C:\\WINDOWS\\TEMP\\SysIt.bat",
       fail("CreateFile", "*\\SysIt.bat", 5)},
      {"batch file not written", BootDiskMachineIni(),
       "Unable to create Emergency Boot Disk: error = -1007",
       "[70] Unable to write file: C:\\WINDOWS\\TEMP\\SysIt.bat",
       fail("WriteFile", "*\\SysIt.bat", 112)},
      {"restore program missing", BootDiskMachineIni(),
       "Unable to create Emergency Boot Disk: error = -1003",
       "[2] Can't copy file C:\\PROGRA~1\\Tolvane\\crestore.exe",
       [](Setup& s) { s.files().DeleteFile("C:\\Program Files\\Tolvane\\CRESTORE.EXE"); }},
      {"no Windows folder", BootDiskMachineIni(),
       "Unable to create Emergency Boot Disk: error = -1010", "[1f] Can't get Windows directory",
       fail("GetWindowsDirectory", "", 31)},
      {"no temporary folder", BootDiskMachineIni(),
       "Unable to create Emergency Boot Disk: error = -1018", "[1f] Can't get temp path",
       fail("GetTempPath", "", 31)},
      {"command interpreter missing", BootDiskMachineIni(),
       "Unable to create Emergency Boot Disk: error = -1001", nullptr,
       [](Setup& s) { s.files().DeleteFile("C:\\WINDOWS\\COMMAND.COM"); }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    BootDiskSetup setup(f.machineIni);
    if (f.arrange) f.arrange(setup);
    // Every failure is answered with Cancel, so Create returns 0 after exactly one error box.
    setup.Script(Line(kReady, "Create Disk") + Line("Do you want to try again?", "Cancel"));
    EXPECT_EQ(setup.Create(), 0);
    EXPECT_EQ(setup.UiLogCount("message box \"Tolvane\" opened (OK/Cancel, stop)\n  text " +
                               Logged(std::string(f.boxText) + kTryAgain)),
              1u)
        << setup.UiLog();
    const Lines log = setup.ErrorLog();
    // A null logLine pins only the start of the last log line, the failure to start command.com;
    // an empty one requires no log at all.
    if (f.logLine == nullptr) {
      ASSERT_FALSE(log.empty());
      EXPECT_TRUE(log.back().starts_with("[2] Can't start programC:\\WINDOWS\\command.com /c "))
          << log.back();
    } else if (*f.logLine != '\0') {
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), f.logLine);
    } else {
      EXPECT_EQ(log, Lines{});
    }
    // No failure marks the disk as made, leaves format's answers behind, or leaves C:\COMMAND.COM
    // in place.
    EXPECT_EQ(setup.machine.IniValue("emergencyDiskCreated"), "<none>");
    EXPECT_FALSE(setup.machine.Exists("C:\\WINDOWS\\TEMP\\FormatIn.txt"));
    // A batch file that could not be written never ran: it stays until the next attempt.
    EXPECT_EQ(setup.machine.Exists("C:\\WINDOWS\\TEMP\\SysIt.bat"),
              std::string_view(f.name) == "batch file not written");
    EXPECT_FALSE(setup.machine.Exists("C:\\COMMAND.COM"));
  }
}

TEST(BootDiskTest, FormatOutputThatTellsOfAFailureStaysForInspection) {
  // Drive in use is read from format's output, which is kept while format's input file goes.
  BootDiskSetup setup(BootDiskMachineIni("locked_by_other=1\n"));
  setup.Script(Line(kReady, "Create Disk") + Line("Drive in use", "Cancel"));
  EXPECT_EQ(setup.Create(), 0);
  EXPECT_NE(setup.machine.Read("C:\\WINDOWS\\TEMP\\FormatOut.txt").find("currently in use"),
            std::string::npos);
  EXPECT_FALSE(setup.machine.Exists("C:\\WINDOWS\\TEMP\\FormatIn.txt"));
}

TEST(BootDiskTest, CommandComOnCIsPutBackAsItWas) {
  struct Case {
    const char* name;
    bool present;
    std::uint32_t attributes;   // of C:\COMMAND.COM before
    std::uint32_t windowsCopy;  // of C:\WINDOWS\COMMAND.COM
  } cases[] = {
      {"missing", false, 0, plat::attr::kArchive},
      {"missing, the Windows folder's read-only", false, 0,
       plat::attr::kReadOnly | plat::attr::kArchive},
      {"hidden", true, plat::attr::kHidden | plat::attr::kSystem | plat::attr::kReadOnly, 0},
      {"plain", true, plat::attr::kArchive, 0},
  };
  // Where C:\COMMAND.COM is missing, the Windows folder's copy, read-only in one case, is put
  // there for sys and removed afterwards; where it is present, its attributes and contents come
  // back unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootDiskSetup setup;
    if (c.present) {
      setup.machine.WriteFile("C:\\COMMAND.COM", "the interpreter on C:");
      ASSERT_EQ(setup.files().SetAttributes("C:\\COMMAND.COM", c.attributes), 0u);
    } else {
      ASSERT_EQ(setup.files().SetAttributes("C:\\WINDOWS\\COMMAND.COM", c.windowsCopy), 0u);
    }
    setup.Script(Line(kReady, "Create Disk") + Line(kMade, "Done") + Line(kRemove, "OK"));
    EXPECT_EQ(setup.Create(), 1);
    // sys found it: the floppy has it.
    EXPECT_EQ(setup.Attributes("A:\\COMMAND.COM"), plat::attr::kArchive);
    EXPECT_EQ(setup.Attributes("C:\\COMMAND.COM"), c.present ? c.attributes : plat::attr::kInvalid);
    if (c.present) {
      EXPECT_EQ(setup.machine.Read("C:\\COMMAND.COM"), "the interpreter on C:");
    }
    // No case logs anything.
    EXPECT_EQ(setup.machine.Log(), "");
  }
}

TEST(BootDiskTest, WithoutATemporaryFolderTheWorkingFilesGoToTheRootOfItsDrive) {
  BootDiskSetup setup(BootDiskMachineIni("locked_by_other=1\n"));
  setup.machine.Fail("CreateDirectory", "C:\\WINDOWS\\TEMP", 5, true);
  setup.Script(Line(kReady, "Create Disk") + Line("Drive in use", "Cancel"));
  EXPECT_EQ(setup.Create(), 0);
  EXPECT_TRUE(setup.machine.Exists("C:\\FormatOut.txt"));
  EXPECT_FALSE(setup.machine.Exists("C:\\WINDOWS\\TEMP"));
  EXPECT_EQ(setup.ErrorLog(), Lines{"[5] Unable to create directory: C:\\WINDOWS\\TEMP"});
}

TEST(BootDiskTest, AnotherFloppyDriveIsUsedThroughout) {
  // Drive A: is empty: the disk is asked for, tested, formatted and filled in B:.
  BootDiskSetup setup(BootDiskMachineIni(
      "media=0\n", "[drive B]\ntype=removable\ncapacity_kb=720\nsectors_per_cluster=2\n"));
  // The floppy drive is read from cpc.ini, and a lower-case letter is accepted.
  setup.machine.SetIni("bootFloppyDrive", "b");
  setup.Script(Line("erase all the data on the disk in drive B:", "Create Disk") +
               Line(kMade, "Done") + Line(kRemove, "OK"));
  EXPECT_EQ(setup.Create(), 1);
  EXPECT_EQ(setup.Names("B:\\"), (NameList{"AUTOEXEC.BAT", "ccxtable.bin", "COMMAND.COM",
                                           "crestore.exe", "IO.SYS", "MSDOS.SYS"}));
  EXPECT_NE(setup.UiLog().find("Formatting disk in drive B: ..."), std::string::npos);
  EXPECT_EQ(setup.UiLogCount("Formatting disk in drive A:"), 0u);
  EXPECT_EQ(setup.UiLogCount("unscripted"), 0u);
}

TEST(BootDiskTest, TheRoomIsCheckedOnTheFloppyDriveInUse) {
  // A: has room to spare; the 360 KB disk in B: has not.
  BootDiskSetup setup(BootDiskMachineIni(
      "", "[drive B]\ntype=removable\ncapacity_kb=360\nsectors_per_cluster=2\n"));
  setup.machine.SetIni("bootFloppyDrive", "B");
  // 400 KB fits the 1440 KB disk in A: but not the 360 KB disk in B:.
  setup.machine.WriteFile("C:\\Program Files\\Tolvane\\CRESTORE.EXE", std::string(400 * 1024, 'r'));
  setup.Script(Line("erase all the data on the disk in drive B:", "Create Disk") +
               Line("Not enough space", "Cancel"));
  EXPECT_EQ(setup.Create(), 0);
  EXPECT_EQ(setup.UiLogCount("Not enough space. Please erase the disk in drive B: or insert "
                             "another disk."),
            1u);
}

TEST(BootDiskTest, TheExportTakesTheInstallFolderItIsGiven) {
  BootDiskSetup setup;
  // The scope makes the C exports run on this setup's state.
  const ExportScope scope(setup.state);
  setup.machine.WriteFile("D:\\KIT\\CRESTORE.EXE", "restore program of the kit");
  setup.machine.WriteFile("D:\\KIT\\CCXTABLE.BIN", "table of the kit");
  setup.Script(Line(kReady, "Create Disk") + Line(kMade, "Done") + Line(kRemove, "OK") +
               Line(kReady, "Cancel"));
  // D:\KIT replaces the install folder for both copied files.
  EXPECT_EQ(::CFX_CreateBootDisk(nullptr, "D:\\KIT"), 1);
  EXPECT_EQ(setup.machine.Read("A:\\crestore.exe"), "restore program of the kit");
  EXPECT_EQ(setup.machine.Read("A:\\ccxtable.bin"), "table of the kit");
  // With no install path, the fourth script line cancels the dialog, giving 0.
  EXPECT_EQ(::CFX_CreateBootDisk(nullptr, nullptr), 0);
}

}  // namespace
}  // namespace cfx
