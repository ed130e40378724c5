// The exports outside the library's life: before CFX_Initialize(0) and after CFX_Terminate they
// return their failure result and change nothing, except those that may run without start-up
// (registering the window, the install path, uninstall, and the drive selection at installation,
// which drive_selection_test runs so).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cfx.h"
#include "frame/process_state.h"
#include "platform/standin/faults.h"
#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

using tolvane::test::kIniPath;

// Drive index of C:, bit 2 in the drive masks.
constexpr int kC = 2;

class ExportLifecycleTest : public ::testing::Test, public CatalogueSetup {
 protected:
  // Settings that start-up reads, and a checkpoint folder 000007 that the refused exports must
  // leave untouched.
  ExportLifecycleTest() {
    machine.SetIni("minFree_C", "50");
    machine.SetIni("maxUse_C", "300");
    machine.SetIni("firstBoot", "Y");
    machine.SetIni("keepDays", "4");
    WriteCheckpoint("C:\\VNTL\\CPS\\000007", HeaderNow("Seven"), 6);
  }

  std::string IniText() { return machine.ReadFile(std::string(kIniPath)); }

  /// Every export of the table refuses its work and leaves cpc.ini, the folders and the state
  /// as they were.
  void ExpectRefused() {
    // Snapshots taken first, so that every call below can be shown to have changed nothing.
    const std::string ini = IniText();
    // The checkpoint being recorded, as start-up's changes left it.
    const NameList current = Names("C:\\VNTL\\CPS\\000007");
    // The limits are filled beforehand to show that the refused call does not write them.
    CFX_DriveLimits limits{1, 2};
    EXPECT_EQ(::CFX_GetDriveLimits(kC, &limits), -1);
    EXPECT_EQ(limits.minFree, 1u);
    EXPECT_EQ(limits.maxUse, 2u);
    const CFX_DriveLimits set{1024, 2048};
    EXPECT_EQ(::CFX_SetDriveLimits(kC, &set), -1);
    ::CFX_SetDefaultDriveLimits(1u << 3);
    EXPECT_EQ(::CFX_SetKeepDays(9), -1);
    EXPECT_EQ(::CFX_ApplyNewKeepDays(), -1);
    EXPECT_EQ(::CFX_SetDiscardWarning(0), -1);
    EXPECT_EQ(::CFX_FirstBoot(), 0);
    EXPECT_EQ(::CFX_WriteIniString("CPC", "keepDays", "9"), -1);
    EXPECT_EQ(::CFX_NewDriveVector(0x04, 1), -1);
    EXPECT_EQ(::CFX_GetCheckpoints(), nullptr);
    EXPECT_EQ(::CFX_NewCheckpoint("Refused", CFX_ALL_DRIVES, 1, 0, 0), -1);
    EXPECT_EQ(::CFX_LockDrives(CFX_ALL_DRIVES), CFX_E_LOCK);
    ::CFX_CleanDrives(1u << kC);
    CFX_DriveParams params{0, 0};
    // A refused GetDriveParams returns 1 and sets totalKB to 0xFFFFFFFF.
    EXPECT_EQ(::CFX_GetDriveParams(kC, &params), 1);
    EXPECT_EQ(params.totalKB, 0xFFFFFFFFu);
    EXPECT_EQ(::CFX_KillTimer(), 0);
    EXPECT_EQ(::CheckDrives(), -1);
    CFX_Transition step{};
    CFX_Transition* list = &step;
    // The list pointer is cleared to null although the call gives 0.
    EXPECT_EQ(::CFX_MakeCpTransitionList(7, 6, &list), 0);
    EXPECT_EQ(list, nullptr);
    // Dialog and message box counts taken before the UI exports show that none of them opens a
    // window.
    const std::uint64_t dialogs = machine->faults().Count("DialogBox");
    EXPECT_EQ(::CFX_CreateBootDisk(nullptr, nullptr), -1);
    EXPECT_EQ(::CFX_DoEmergencyDiskWarning(nullptr), -1);
    EXPECT_EQ(::CFX_ChangeLimits(1u << kC, 0xFFFFFFFF, nullptr, 1), -1);
    const std::uint64_t boxes = machine->faults().Count("MessageBox");
    ::CFX_PrepareRestore(nullptr, 1u << kC, 7, 0);
    EXPECT_EQ(::CFX_Restore(), -1);
    EXPECT_EQ(machine->faults().Count("DialogBox"), dialogs);
    EXPECT_EQ(machine->faults().Count("MessageBox"), boxes);
    const auto autoexec = [&] {
      return machine.Exists("C:\\AUTOEXEC.BAT") ? machine.ReadFile("C:\\AUTOEXEC.BAT") : "";
    };
    const std::string autoexecBefore = autoexec();
    EXPECT_EQ(::CFX_SetupAutoexecBat(1), -1);
    EXPECT_EQ(autoexec(), autoexecBefore);
    EXPECT_EQ(::CFX_SetExcludeDirs("C:\\DATA\0"), -1);
    EXPECT_EQ(::CFX_GetExcludeDirs(), nullptr);
    EXPECT_EQ(::CFX_GetSchedule(), nullptr);
    const CFX_Schedule schedule{};
    EXPECT_EQ(::CFX_SetSchedule(&schedule), -1);
    ::CheckScheduledCheckpoint(1);

    EXPECT_EQ(IniText(), ini);
    EXPECT_EQ(Names("C:\\VNTL\\CPS\\000007"), current);
    EXPECT_EQ(state.monitor.timerThread, nullptr);
    EXPECT_EQ(state.drives.lockedDrives, 0u);
  }
};

TEST_F(ExportLifecycleTest, BeforeStartUpAndAfterShutDownTheExportsDoNothing) {
  ScopedProcessState scope(state);
  {
    SCOPED_TRACE("before start-up");
    ExpectRefused();
    // The early FirstBoot call left the cache empty.
    EXPECT_EQ(state.frame.firstBootCache, '\0');
  }
  ASSERT_EQ(::CFX_Initialize(nullptr), 0);
  CFX_DriveLimits limits{};
  EXPECT_EQ(::CFX_GetDriveLimits(kC, &limits), 0);
  // minFree_C of 50 is reported as 51200, that is 50 × 1024.
  EXPECT_EQ(limits.minFree, 51200u);
  EXPECT_EQ(::CFX_GetKeepDays(), 4);
  // The first FirstBoot after start-up answers 1 and writes "N" back to cpc.ini.
  EXPECT_EQ(::CFX_FirstBoot(), 1);  // the early call did not use the answer up
  EXPECT_EQ(machine.IniValue("firstBoot"), "N");
  EXPECT_EQ(::CFX_Terminate(), 0);
  {
    SCOPED_TRACE("after shut-down");
    ExpectRefused();
  }
  // Once terminated, start-up is refused for this process state.
  EXPECT_EQ(::CFX_Initialize(nullptr), -1);  // nothing starts again
  EXPECT_EQ(::CFX_GetCheckpoints(), nullptr);
}

TEST_F(ExportLifecycleTest, TheWindowTheInstallPathAndUninstallNeedNoStartUp) {
  ScopedProcessState scope(state);
  // The window handle is recorded as the owner window.
  EXPECT_EQ(::CFX_Initialize(reinterpret_cast<CFX_HWND>(0x1234)), 0);
  EXPECT_EQ(state.frame.ownerWindow, static_cast<plat::HWnd>(0x1234));
  char buffer[260] = {};
  EXPECT_EQ(::CFX_SetInstallPath(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "C:\\PROGRA~1\\Tolvane");
  EXPECT_EQ(::CFX_UninstallCps(), 0);
  // Uninstall removes the checkpoint folder without any start-up.
  EXPECT_FALSE(machine.Exists("C:\\VNTL\\CPS\\000007"));
  EXPECT_EQ(::CFX_Terminate(), 0);
  // After shut-down the install path is no longer given out.
  EXPECT_EQ(::CFX_SetInstallPath(buffer, sizeof buffer), CFX_E_NO_INSTALL_PATH);
}

TEST(ExportInstallPathTest, WithoutABufferTheResultIsTheFailureAndNothingIsLookedUp) {
  tolvane::test::InstalledMachine machine;
  LibraryState state(machine.machine());
  ScopedProcessState scope(state);
  // A null buffer fails before any registry key is opened, and the install path stays empty.
  EXPECT_EQ(::CFX_SetInstallPath(nullptr, 200), CFX_E_NO_INSTALL_PATH);
  EXPECT_EQ(state.frame.installPath.Get(), "");
  EXPECT_EQ(machine->faults().Count("RegOpenKeyEx"), 0u);
}

}  // namespace
}  // namespace cfx
