/*
 * Tests CFX_Initialize on an installed test machine: the paths, drive mask, current checkpoint and
 * limits it fills into the library state, and the chores it does on the way, such as writing
 * installDrive and bootDrive, rewriting the xtable file, cleaning the drives named by CleanDrives
 * and creating the mutexes and cursors. Each test builds its own InstalledMachine and
 * LibraryState, so nothing passes from one test to the next. A failing chore is expected to be
 * logged while start-up still returns 0; a missing engine checkpoint makes the result -1. The last
 * test goes through the exported entry points and checks that CFX_Terminate undoes the start.
 */
#include "frame/lifecycle/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "cfx.h"
#include "frame/checkpoint_list.h"
#include "frame/lifecycle/shutdown.h"
#include "frame/process_state.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::kIniPath;
using tolvane::test::kInstallPath;
using tolvane::test::kLogPath;

// The xtable file start-up writes into the install folder; the log names it by its short path
// instead.
constexpr std::string_view kXTable = "C:\\Program Files\\Tolvane\\CCXTABLE.BIN";

// Reads the minFree and maxUse limits of a drive by index, where 3 is D: (minFree_D=50 shows up
// there as 50 * 1024 = 51200, so limits are kept in kilobytes).
std::pair<std::uint32_t, std::uint32_t> Limits(const LibraryState& state, int drive) {
  const DriveLimitsEntry& entry = state.drives.driveLimits[static_cast<std::size_t>(drive)];
  return {entry.minFree.load(), entry.maxUse.load()};
}

TEST(StartUpTest, FillsTheStateAndDoesTheChores) {
  InstalledMachine machine;
  machine.SetIni("minFree_D", "50");
  machine.SetIni("keepDays", "5");
  machine.SetIni("ConfirmDiscard", "0");
  LibraryState state(machine.machine());

  EXPECT_EQ(CFX_Initialize(state, plat::HWnd::kNone), 0);

  const FrameState& frame = state.frame;
  EXPECT_EQ(frame.installPath.Get(), kInstallPath);
  EXPECT_EQ(frame.iniPath.Get(), kIniPath);
  EXPECT_EQ(frame.rootDir.Get(), "C:\\VNTL");
  EXPECT_EQ(frame.checkpointRoot.Get(), "C:\\VNTL\\CPS");
  EXPECT_EQ(machine.IniValue("installDrive"), "C");
  // 0x0C has bits 2 and 3 set, the mask for C: and D:.
  EXPECT_EQ(frame.monitoredDrives, 0x0Cu);
  EXPECT_EQ(frame.currentCheckpoint, 7);
  EXPECT_EQ(frame.keepDays, 5);
  EXPECT_EQ(frame.discardWarning, 0);
  // The limits read from cpc.ini stand; the defaults fill the rest of the monitored drives.
  EXPECT_EQ(Limits(state, 2), std::make_pair(20480u, 201023u));
  // D: keeps the minFree_D=50 read from cpc.ini, stored as 51200; its maxUse comes from the
  // defaults.
  EXPECT_EQ(Limits(state, 3), std::make_pair(51200u, 101023u));
  EXPECT_EQ(Limits(state, 4), std::make_pair(kLimitUnset, kLimitUnset));
  // The C: default is written back to cpc.ini, while the D: value that was read stays as it was.
  EXPECT_EQ(machine.IniValue("maxUse_C"), "196");
  EXPECT_EQ(machine.IniValue("minFree_D"), "50");
  // Whatever the file held before, it ends as 1024 zero bytes.
  EXPECT_EQ(machine.Read(kXTable), std::string(1024, '\0'));
  EXPECT_EQ(machine.IniValue("bootDrive"), "C");
  EXPECT_FALSE(machine.Exists("C:\\BFBOOT_C.TMP"));
  EXPECT_FALSE(frame.flagFilesPresent);
  EXPECT_NE(frame.checkpointMutex, nullptr);
  EXPECT_NE(frame.deleteCheckpointMutex, nullptr);
  EXPECT_NE(frame.newCheckpointMutex, nullptr);
  EXPECT_NE(frame.arrowCursor, plat::HCursor::kNone);
  EXPECT_NE(frame.waitCursor, plat::HCursor::kNone);
  EXPECT_NE(frame.arrowCursor, frame.waitCursor);
  EXPECT_EQ(machine.IniValue("CleanDrives"), "<none>");  // not written when missing
  EXPECT_FALSE(machine.Exists(kLogPath));                // nothing failed
}

// With an engine state whose checkpoint is 0, and with no engine state at all, start-up returns -1
// but still writes installDrive, the xtable and bootDrive, drops CleanDrives and creates the
// mutexes.
TEST(StartUpTest, AnEngineWithoutACheckpointGivesMinusOneAfterEveryStep) {
  struct Case {
    const char* engine;
    std::uint32_t monitored;
  } cases[] = {
      {"[engine]\ndrives=0000000C\ncheckpoint=0\n", 0x0C},
      {"", 0xFFFFFFFF},  // no engine state: the engine is not usable
  };
  for (const Case& c : cases) {
    InstalledMachine machine(tolvane::test::kDefaultMachineIni, c.engine);
    machine.SetIni("CleanDrives", "00000000");
    LibraryState state(machine.machine());
    EXPECT_EQ(CFX_Initialize(state, plat::HWnd::kNone), -1) << c.engine;
    EXPECT_EQ(state.frame.currentCheckpoint, 0);
    // Without engine state the mask reads 0xFFFFFFFF, every bit set.
    EXPECT_EQ(state.frame.monitoredDrives, c.monitored);
    EXPECT_EQ(machine.IniValue("installDrive"), "C");
    // maxUse_C is written only when the mask is the engine's 0x0C.
    EXPECT_EQ(machine.IniValue("maxUse_C"), c.monitored == 0x0C ? "196" : "<none>");
    EXPECT_EQ(machine.IniValue("CleanDrives"), "<none>");
    EXPECT_EQ(machine.Read(kXTable).size(), 1024u);
    EXPECT_EQ(machine.IniValue("bootDrive"), "C");
    EXPECT_NE(state.frame.newCheckpointMutex, nullptr);
  }
}

TEST(StartUpTest, PendingCleanDrivesAreCleanedThenForgotten) {
  InstalledMachine machine;
  // E: was dropped from monitoring in an earlier session; its checkpoints wait for removal.
  machine.SetIni("CleanDrives", "00000008");
  // CleanDrives 00000008 has only bit 3 set, which is D:, so D:'s old checkpoint folders go and
  // C:'s stay.
  machine.WriteFile("D:\\VNTL\\CPS\\000003\\CPC.HDR", "header");
  machine.WriteFile("D:\\VNTL\\CPS\\000007\\CPC.HDR", "header");
  machine.WriteFile("C:\\VNTL\\CPS\\000003\\CPC.HDR", "header");
  LibraryState state(machine.machine());

  EXPECT_EQ(CFX_Initialize(state, plat::HWnd::kNone), 0);

  // D: is still monitored: only the current checkpoint's folder and the root stay there.
  EXPECT_FALSE(machine.Exists("D:\\VNTL\\CPS\\000003"));
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\CPS\\000007\\CPC.HDR"));
  EXPECT_TRUE(machine.Exists("C:\\VNTL\\CPS\\000003\\CPC.HDR"));  // C: was not named
  // Once the cleaning is done, the key is removed from cpc.ini.
  EXPECT_EQ(machine.IniValue("CleanDrives"), "<none>");
}

// A non-null window makes CFX_Initialize only record it as the owner window, leaving paths,
// mutexes and cpc.ini untouched; a call with kNone does the full start and clears the owner window
// again.
TEST(StartUpTest, AWindowIsOnlyRegisteredAndStartUpForgetsIt) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  const auto window = static_cast<plat::HWnd>(0x1234);
  EXPECT_EQ(CFX_Initialize(state, window), 0);
  EXPECT_EQ(state.frame.ownerWindow, window);
  EXPECT_EQ(state.frame.iniPath.Get(), "");
  EXPECT_EQ(state.frame.newCheckpointMutex, nullptr);
  EXPECT_EQ(machine.IniValue("installDrive"), "<none>");

  EXPECT_EQ(CFX_Initialize(state, plat::HWnd::kNone), 0);
  EXPECT_EQ(state.frame.ownerWindow, plat::HWnd::kNone);
  EXPECT_EQ(CFX_Initialize(state, window), 0);
  EXPECT_EQ(state.frame.ownerWindow, window);
}

// installDrive gets the install drive letter only if the key is absent or empty; an existing D is
// kept.
TEST(StartUpTest, TheInstallDriveIsWrittenOnlyWhenMissingOrEmpty) {
  struct Case {
    const char* before;  // null: no key
    const char* after;
  } cases[] = {{nullptr, "C"}, {"", "C"}, {"D", "D"}};
  for (const Case& c : cases) {
    InstalledMachine machine;
    machine.SetIni("installDrive", c.before);
    LibraryState state(machine.machine());
    CFX_Initialize(state, plat::HWnd::kNone);
    EXPECT_EQ(machine.IniValue("installDrive"), c.after);
  }
}

// With RootDir but no install path in the registry, cpc.ini is taken to be C:\cpc.ini and start-up
// still succeeds.
TEST(StartUpTest, WithoutAnInstallPathStartUpGoesOnAtTheRootOfC) {
  InstalledMachine machine(tolvane::test::kDefaultMachineIni, tolvane::test::kEngineState,
                           "[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\nRootDir=C:\\VNTL\n");
  LibraryState state(machine.machine());
  EXPECT_EQ(CFX_Initialize(state, plat::HWnd::kNone), 0);
  EXPECT_EQ(state.frame.installPath.Get(), "");
  EXPECT_EQ(state.frame.iniPath.Get(), "C:\\cpc.ini");
  EXPECT_EQ(
      machine->profiles().GetPrivateProfileString("CPC", "installDrive", "", 8, "C:\\cpc.ini"),
      "C");
  EXPECT_NE(state.frame.newCheckpointMutex, nullptr);
}

// The cases fix the parsing: a leading blank and a 0x prefix are accepted, reading stops at the
// first non-hex character, text without digits gives 0, and only a missing or empty key gives
// nullopt. The result keeps the 26 bits of A: to Z:, so FC00000C becomes 0x0C and the over-long
// 123456789 becomes 0x03FFFFFF.
TEST(StartUpTest, PendingCleanDrivesAreReadAsHexadecimalLetterDrives) {
  struct Case {
    const char* text;  // null: no key
    std::optional<std::uint32_t> drives;
  } cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"0000000C", 0x0Cu},
      {"00000000", 0u},
      {"c", 0x0Cu},
      {" 0x10", 0x10u},
      {"1Czz", 0x1Cu},
      {"zz", 0u},
      {"FC00000C", 0x0Cu},
      {"123456789", 0x03FFFFFFu},
  };
  for (const Case& c : cases) {
    InstalledMachine machine;
    machine.SetIni("CleanDrives", c.text);
    LibraryState state(machine.machine());
    tolvane::test::LocateProduct(state);
    EXPECT_EQ(ReadPendingCleanDrives(state), c.drives) << (c.text ? c.text : "(none)");
  }
}

TEST(StartUpTest, TheXTableReplacesAnOlderFileWithExactly1024Bytes) {
  InstalledMachine machine;
  machine.WriteFile(kXTable, std::string(5000, 'x'));
  LibraryState state(machine.machine());
  CFX_Initialize(state, plat::HWnd::kNone);
  EXPECT_EQ(machine.Read(kXTable), std::string(1024, '\0'));
}

// A failing CreateFile or WriteFile on the xtable is logged with its error in hex, 32 as [20] and
// 112 as [70], and the rest of start-up still runs.
TEST(StartUpTest, XTableFailuresAreLoggedAndStartUpGoesOn) {
  struct Case {
    const char* call;
    plat::Error error;
    const char* line;
  } cases[] = {
      {"CreateFile", 32, "[20] Error creating xtable fileC:\\PROGRA~1\\Tolvane\\CCXTABLE.BIN\r\n"},
      {"WriteFile", 112, "[70] Error writing xtable fileC:\\PROGRA~1\\Tolvane\\CCXTABLE.BIN\r\n"},
  };
  for (const Case& c : cases) {
    InstalledMachine machine;
    machine.Fail(c.call, "*\\CCXTABLE.BIN", c.error);
    LibraryState state(machine.machine());
    EXPECT_EQ(CFX_Initialize(state, plat::HWnd::kNone), 0);
    EXPECT_EQ(machine.Log(), c.line);
    EXPECT_EQ(machine.IniValue("bootDrive"), "C");
    EXPECT_NE(state.frame.newCheckpointMutex, nullptr);
  }
}

TEST(StartUpTest, FlagFilesInTheInstallFolderAreNoticed) {
  InstalledMachine machine;
  machine.WriteFile("C:\\Program Files\\Tolvane\\SCHED.FLG", "");
  LibraryState state(machine.machine());
  CFX_Initialize(state, plat::HWnd::kNone);
  EXPECT_TRUE(state.frame.flagFilesPresent);
}

// ScopedProcessState makes the entry points that take no state act on this one; after
// CFX_Terminate the list is empty, all three mutex handles are null and a release returns 0
// instead of 1.
TEST(StartUpTest, ShutDownFreesTheListAndClosesTheMutexes) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  ScopedProcessState scope(state);
  EXPECT_EQ(::CFX_Initialize(nullptr), 0);
  ASSERT_NE(NewCheckpointRecord(state, 7, true), nullptr);
  EXPECT_EQ(::CFX_GetNewChkptMutex(0), 1);
  EXPECT_EQ(::CFX_RelNewChkptMutex(), 1);

  EXPECT_EQ(::CFX_Terminate(), 0);
  EXPECT_EQ(state.store.list.head(), nullptr);
  EXPECT_EQ(state.store.list.count(), 0);
  EXPECT_EQ(state.frame.checkpointMutex, nullptr);
  EXPECT_EQ(state.frame.deleteCheckpointMutex, nullptr);
  EXPECT_EQ(state.frame.newCheckpointMutex, nullptr);
  EXPECT_EQ(::CFX_RelNewChkptMutex(), 0);  // no handle: no crash
}

}  // namespace
}  // namespace cfx
