// The installer's choice of drives: the rows of "Select Drive(s) to Monitor" and their texts,
// clicks on the tick boxes and beside them, the 20 MB refusal, "&Next >" with nothing chosen,
// Cancel; then the chosen drives prepared (old checkpoints removed, marker files) and the
// installer's cpc.ini given their default limits; and the added-drives check before start-up.
#include "drives/drive_selection_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "drives/drive_limits.h"
#include "drives/monitored_drive_setup.h"
#include "frame/process_state.h"
#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

// Drive bit masks with A: as bit 0.
constexpr std::uint32_t kC = 1u << 2;
constexpr std::uint32_t kD = 1u << 3;
// What CFX_GetInstallDrivesToMonitor returns when the dialog is cancelled or never shown.
constexpr std::uint32_t kCancelled = 0xFFFFFFFF;
// The installer's ini. A successful choice makes it the state's ini path and gives it the default
// limits.
constexpr const char* kSetupIni = "C:\\SETUP\\cpc.ini";

// C: labelled SYSTEM and D: without label, both fixed with the free space given; a CD-ROM
// drive E: and a fixed drive F: tied to a host drive, neither of which is listed.
std::string DrivesIni(std::uint32_t freeC, std::uint32_t freeD) {
  // Keeps the default machine text up to its first drive section and puts these drives in its
  // place.
  return std::string(tolvane::test::kDefaultMachineIni.substr(
             0, tolvane::test::kDefaultMachineIni.find("[drive C]"))) +
         "[drive C]\ntype=fixed\nlabel=SYSTEM\ncapacity_kb=2000000\nfree_kb=" +
         std::to_string(freeC) +
         "\n"
         "[drive D]\ntype=fixed\ncapacity_kb=1000000\nfree_kb=" +
         std::to_string(freeD) +
         "\n"
         "[drive E]\ntype=cdrom\n"
         "[drive F]\ntype=fixed\nlabel=HOSTED\ncapacity_kb=1000000\nhost=C\n";
}

// Sizes in KB become megabyte text. Under 1024 KB one decimal is shown, at least 0.1 for any
// non-zero size, so 50 KB shows 0.1 and 1023 KB shows 1.0. From 1024 KB whole megabytes are
// rounded half up, so 1535 gives 1 and 1536 gives 2. Labels get a capital first letter and the
// rest lowercase, then the letter in brackets.
TEST(DriveSelectionTest, SizesAndLabelsAreWrittenAsTheListShowsThem) {
  struct Size {
    std::uint32_t kb;
    const char* text;
  } sizes[] = {
      {0, "0"},      {1, "0.1"},        {50, "0.1"},
      {101, "0.1"},  {102, "0.1"},      {500, "0.5"},
      {1023, "1.0"}, {1024, "1"},       {1535, "1"},
      {1536, "2"},   {2000000, "1953"}, {0xFFFFFFFF, "4194304"},  // no overflow near the top
  };
  for (const Size& s : sizes) EXPECT_EQ(DriveSizeText(s.kb), s.text) << s.kb;
  EXPECT_EQ(DriveLabelText("SYSTEM", DriveIndex(2)), "System (C:)");
  EXPECT_EQ(DriveLabelText("", DriveIndex(3)), "(D:)");
  EXPECT_EQ(DriveLabelText("MY DISK", DriveIndex(25)), "My disk (Z:)");
}

// Only C: and D: are listed, C: is ticked (state 2) and D: is not (state 1). 648 pixels split
// 40/20/20/20 gives 259 and 129 when truncated. Taking 16 off for the scroll bar leaves 632,
// giving 252 and 126.
TEST(DriveSelectionTest, TheListHasTheFixedDrivesWithoutHostTheFirstChosen) {
  std::string many = DrivesIni(500000, 15360);
  for (char letter = 'G'; letter <= 'O'; ++letter) {
    many += std::string("[drive ") + letter + "]\ntype=fixed\ncapacity_kb=100000\n";
  }
  struct Case {
    const char* name;
    std::string machineIni;
    const char* columns;
  } cases[] = {
      // 648 pixels shared 40/20/20/20.
      {"rows fit", DrivesIni(500000, 15360),
       "    column 0 \"Drive\" left 259\n"
       "    column 1 \"Total Size\" right 129\n"
       "    column 2 \"Free Space\" right 129\n"
       "    column 3 \"% Free Space\" right 129\n"},
      // 12 fixed drives and 10 rows in sight: 16 pixels go to the scroll bar.
      {"more drives than rows", many,
       "    column 0 \"Drive\" left 252\n"
       "    column 1 \"Total Size\" right 126\n"
       "    column 2 \"Free Space\" right 126\n"
       "    column 3 \"% Free Space\" right 126\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueSetup setup(c.machineIni);
    // Each script line names part of a window title and the actions taken while it is open.
    setup.Script("Select Drive => Cancel");
    EXPECT_EQ(RunDriveSelectionDialog(setup.state, plat::HWnd::kNone), plat::id::kCancel);
    const std::string log = setup.UiLog();
    EXPECT_NE(log.find("dialog 110 \"Select Drive(s) to Monitor\" opened\n"
                       "  edit 1023 \"Select the drives that you'd like Tolvane to monitor. If "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("have Tolvane monitor all of your partitions and hard drives.\\r\\n\\r\\n"
                       "If you monitor all of your partitions, Tolvane can restore your PC "),
              std::string::npos);
    EXPECT_NE(log.find("Drives with less than 10% free space are not good"), std::string::npos);
    // The sizes are rounded: 2,000,000 KB is 1953MB and 1,000,000 KB is 977MB. D:'s 15360 free of
    // 1,000,000 KB is 1.536% yet shows 1%, so the percentage is not rounded up.
    EXPECT_NE(log.find(std::string(c.columns) +
                       "    row 0 state 2 \"System (C:)\" \"1953MB\" \"488MB\" \"25%\"\n"
                       "    row 1 state 1 \"(D:)\" \"977MB\" \"15MB\" \"1%\"\n"),
              std::string::npos)
        << log;
    // F: has a host drive, so its label never reaches the list.
    EXPECT_EQ(log.find("HOSTED"), std::string::npos);
  }
}

// A click toggles a row only at x from 0 to 15. A double click toggles twice and so changes
// nothing. A drive with under 20480 KB free is refused on any toggle, even one that would clear
// it. That is why C: at 20479 KB stays chosen while D: at exactly 20480 KB can be ticked.
TEST(DriveSelectionTest, OnlyTheTickBoxOfADriveWithTwentyMegabytesFreeTogglesIt) {
  struct Case {
    const char* name;
    std::uint32_t freeC;
    std::uint32_t freeD;
    const char* script;
    std::uint32_t selection;
    const char* refused;  ///< the drive named by the refusal, if any
  } cases[] = {
      {"D: ticked, then C: cleared", 500000, 500000,
       "Select Drive => click 1022 (D:) at 0; click 1022 System at 15; Next >", kD, nullptr},
      {"a click right of the tick box changes nothing", 500000, 500000,
       "Select Drive => click 1022 (D:) at 16; dblclick 1022 System at 100; Next >", kC, nullptr},
      {"a double click toggles twice", 500000, 500000,
       "Select Drive => dblclick 1022 (D:) at 8; Next >", kC, nullptr},
      {"D: refused with 15 MB free", 500000, 15360,
       "Select Drive => click 1022 (D:) at 8; Next >\ncannot be monitored => OK", kC, "D"},
      {"C: refused but stays chosen", 20479, 20480,
       "Select Drive => click 1022 System at 8; click 1022 (D:) at 8; Next >\n"
       "cannot be monitored => OK",
       kC | kD, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueSetup setup(DrivesIni(c.freeC, c.freeD));
    setup.Script(c.script);
    EXPECT_EQ(RunDriveSelectionDialog(setup.state, plat::HWnd::kNone), plat::id::kOk);
    // The chosen drives are a bit mask read atomically from the state.
    EXPECT_EQ(setup.state.drives.driveSelection.load(), c.selection);
    const std::string log = setup.UiLog();
    if (c.refused != nullptr) {
      EXPECT_NE(
          log.find("message box \"Tolvane\" opened (OK)\n  text \"Drive " + std::string(c.refused) +
                   ": cannot be monitored, since it doesn't have at least 20MB of free "
                   "space.\"\n"),
          std::string::npos)
          << log;
    } else {
      EXPECT_EQ(log.find("message box"), std::string::npos) << log;
    }
  }
}

// With nothing ticked, "Next >" shows a warning and the dialog stays open, so the third script
// line still finds it. An empty list of unused lines proves every step ran.
TEST(DriveSelectionTest, NextWithNothingChosenSaysSoAndTheDialogStaysOpen) {
  CatalogueSetup setup(DrivesIni(500000, 500000));
  setup.Script(
      "Select Drive => click 1022 System at 8; Next >\n"
      "You must select => OK\n"
      "Select Drive => click 1022 (D:) at 8; Next >");
  EXPECT_EQ(RunDriveSelectionDialog(setup.state, plat::HWnd::kNone), plat::id::kOk);
  EXPECT_EQ(setup.state.drives.driveSelection.load(), kD);
  const std::string log = setup.UiLog();
  EXPECT_NE(log.find("message box \"Tolvane\" opened (OK, exclamation)\n"
                     "  text \"You must select one or more drives for Tolvane to monitor.\"\n"),
            std::string::npos)
      << log;
  // The machine's UI is the scripted desktop here, which is what makes this cast hold.
  auto& desktop = static_cast<plat::standin::Desktop&>(setup.machine->ui());
  EXPECT_TRUE(desktop.scriptedUser().UnusedLines().empty());
}

// Each test starts with the product located, an old checkpoint folder 000007 on C: and on D:, and
// an existing C:\SETUP for the new ini.
class DriveSetupTest : public ::testing::Test, public CatalogueSetup {
 protected:
  DriveSetupTest() : CatalogueSetup(DrivesIni(500000, 500000)) {
    tolvane::test::LocateProduct(state);
    machine.WriteFile("C:\\VNTL\\CPS\\000007\\CPC.HDR", "old");
    machine.WriteFile("D:\\VNTL\\CPS\\000007\\FILES\\DATA.DAT", "old");
    machine.MakeFolder("C:\\SETUP");
  }
};

// Cancel keeps the old ini path and old checkpoints, writes no setup ini and no limit key, and
// logs nothing.
TEST_F(DriveSetupTest, CancelReturnsAllOnesAndChangesNothing) {
  Script("Select Drive => click 1022 (D:) at 8; Cancel");
  EXPECT_EQ(CFX_GetInstallDrivesToMonitor(state, plat::HWnd::kNone, kSetupIni), kCancelled);
  EXPECT_EQ(state.frame.iniPath.Get(), tolvane::test::kIniPath);
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000007"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000007"}));
  EXPECT_FALSE(machine.Exists(kSetupIni));
  EXPECT_EQ(machine.IniValue("minFree_C"), "<none>");
  EXPECT_EQ(machine.Log(), "");
}

// The chosen drives lose their old checkpoints (one log line each) and get a marker file. The
// state then switches to the setup ini, which receives the defaults, while the old ini keeps its
// 50. In memory C:'s maxUse is 2000000 / 10 + 1023.
TEST_F(DriveSetupTest, TheChosenDrivesAreClearedMarkedAndGivenDefaultLimitsInTheNewIni) {
  CFX_DriveLimits before{51200, 102400};
  // Written before the switch, so it lands in the old ini.
  CFX_SetDriveLimits(state, 2, before);  // in the old cpc.ini; the new one gets defaults
  Script("Select Drive => click 1022 (D:) at 8; Next >");
  EXPECT_EQ(CFX_GetInstallDrivesToMonitor(state, plat::HWnd::kNone, kSetupIni), kC | kD);
  EXPECT_EQ(ErrorLog(), (Lines{"[0] Deleting checkpoints from added drive in C:\\VNTL\\CPS",
                               "[0] Deleting checkpoints from added drive in D:\\VNTL\\CPS"}));
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"C.DRV"}));
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"D.DRV"}));
  EXPECT_EQ(state.frame.iniPath.Get(), kSetupIni);
  const std::string ini = machine.Read(kSetupIni);
  for (const char* line : {"minFree_C=20", "maxUse_C=196", "minFree_D=20", "maxUse_D=98"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
  }
  EXPECT_EQ(machine.IniValue("minFree_C"), "50");
  CFX_DriveLimits limits{};
  CFX_GetDriveLimits(state, 2, limits);
  EXPECT_EQ(limits.minFree, 20480u);
  EXPECT_EQ(limits.maxUse, 2000000u / 10 + 1023);
}

// A marker that cannot be made becomes the third error line, after the two deletion lines, and D:
// is still marked. The ini path keeps only the first 259 characters of the long path.
TEST_F(DriveSetupTest, AMarkerThatCannotBeMadeIsLoggedAndTheSetUpGoesOn) {
  machine.Fail("CreateFile", "C:\\VNTL\\CPS\\C.DRV", 5);
  Script("Select Drive => click 1022 (D:) at 8; Next >");
  const std::string longPath = "C:\\SETUP\\" + std::string(300, 'x');
  EXPECT_EQ(CFX_GetInstallDrivesToMonitor(state, plat::HWnd::kNone, longPath), kC | kD);
  EXPECT_EQ(ErrorLog().at(2), "[5] Error creating fileC:\\VNTL\\CPS\\C.DRV");
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"D.DRV"}));
  EXPECT_EQ(state.frame.iniPath.Get(), longPath.substr(0, 259));
}

// With no checkpoint root, the default root's checkpoints on D: are removed without logging. Then
// the checkpoint root becomes C:\VNTL\CPS. D:\OTHER\CPS under RootDir and C:, which is not in the
// mask, are left alone.
TEST_F(DriveSetupTest, BeforeStartUpTheDefaultRootIsClearedWithoutLogging) {
  // The log would go to C:\OTHER\CPCERR.LOG.
  state.frame.rootDir.Set("C:\\OTHER");
  state.frame.checkpointRoot.Set("");
  machine.MakeFolder("C:\\OTHER");
  machine.WriteFile("D:\\OTHER\\CPS\\000001\\CPC.HDR", "kept");
  machine.Fail("RemoveDirectory", "D:\\VNTL\\CPS\\000007\\FILES", 5);
  // Bit 31 is set along with D:, yet only D: is cleared.
  CFX_CheckAddedDrives(state, kD | 0x80000000u);
  // The failed RemoveDirectory leaves 000007 behind.
  EXPECT_EQ(Names("D:\\VNTL\\CPS"), (NameList{"000007"}));  // the folder that would not go
  EXPECT_EQ(Names("D:\\OTHER\\CPS"), (NameList{"000001"}));
  EXPECT_EQ(Names("C:\\VNTL\\CPS"), (NameList{"000007"}));
  EXPECT_EQ(state.frame.checkpointRoot.Get(), "C:\\VNTL\\CPS");
  EXPECT_FALSE(state.frame.logSuppressed.addedDrives);
  EXPECT_EQ(machine.Read("C:\\OTHER\\CPCERR.LOG"), "");

  // With a checkpoint root, the removal is logged.
  CFX_CheckAddedDrives(state, kD);
  // Now that a checkpoint root is set, the whole D:\VNTL goes and the deletion is logged.
  EXPECT_EQ(Names("D:\\VNTL"), NameList{});
  EXPECT_EQ(machine.Read("C:\\OTHER\\CPCERR.LOG"),
            "[0] Deleting checkpoints from added drive in D:\\VNTL\\CPS\r\n");
}

// Called through the exports with no window. A null ini path returns the cancel value without
// opening dialog 110. Given a path, the default choice of C: is accepted and C: is prepared.
TEST(DriveSetupExportTest, TheExportsRunBeforeStartUp) {
  CatalogueSetup setup(DrivesIni(500000, 500000));
  setup.machine.MakeFolder("C:\\SETUP");
  setup.machine.WriteFile("C:\\VNTL\\CPS\\000007\\CPC.HDR", "old");
  ScopedProcessState scope(setup.state);
  EXPECT_EQ(::CFX_GetInstallDrivesToMonitor(nullptr, 0, nullptr), kCancelled);
  EXPECT_EQ(setup.UiLog().find("dialog 110"), std::string::npos);
  setup.Script("Select Drive => Next >");
  EXPECT_EQ(::CFX_GetInstallDrivesToMonitor(nullptr, 0, kSetupIni), kC);
  EXPECT_EQ(setup.Names("C:\\VNTL\\CPS"), (NameList{"C.DRV"}));
  EXPECT_NE(setup.machine.Read(kSetupIni).find("minFree_C=20"), std::string::npos);
  setup.machine.WriteFile("D:\\VNTL\\CPS\\000002\\CPC.HDR", "old");
  ::CFX_CheckAddedDrives(nullptr, kD);
  // The export also removes D:'s checkpoints when D: is reported as added.
  EXPECT_FALSE(setup.machine.Exists("D:\\VNTL\\CPS"));
}

}  // namespace
}  // namespace cfx
