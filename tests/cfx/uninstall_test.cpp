// Uninstall: the engine stops monitoring, every checkpoint of every monitored drive goes (the
// current one too), the front ends hear of it before and after, logging is off meanwhile; and
// the product's root folder goes.
#include "frame/lifecycle/uninstall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/process_state.h"
#include "platform/standin/host_io.h"
#include "platform/ui.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;

// Appends a windows section with two titles to the default machine description; the front-end
// commands of the first test land in frontends.log under these titles.
const std::string kWithFrontEnds = std::string(tolvane::test::kDefaultMachineIni) +
                                   "[windows]\n"
                                   "window1=Vendrel Tolvane\n"
                                   "window2=Vendrel Tolvane Checkpoint Viewer\n";

/// Checkpoints 5 to 7 on C: and D: as sessions leave them; 7 is the engine's current one.
void WriteCheckpoints(InstalledMachine& machine) {
  // Both drives hold 6 and 7; C: also holds 000005.XXX, a folder whose name carries an extension,
  // and uninstall removes it along with the numbered ones.
  for (const char* folder :
       {"C:\\VNTL\\CPS\\000007", "C:\\VNTL\\CPS\\000006", "C:\\VNTL\\CPS\\000005.XXX",
        "D:\\VNTL\\CPS\\000007", "D:\\VNTL\\CPS\\000006"}) {
    // A header and a data file in each folder keep every folder non-empty, so removal has to
    // delete files before folders.
    machine.WriteFile(std::string(folder) + "\\CPC.HDR", "2b6a 7000\tA checkpoint");
    machine.WriteFile(std::string(folder) + "\\FILES\\DATA.BIN", "data");
  }
}

// The text starts empty, and the tests compare it with an empty string where no log is expected.
std::string MachineLog(InstalledMachine& machine, const char* name) {
  std::string text;
  plat::standin::ReadHostFile(machine.folder() + "/log/" + name, text);
  return text;
}

TEST(UninstallTest, EveryCheckpointGoesAndTheFrontEndsAreTold) {
  InstalledMachine machine(kWithFrontEnds);
  WriteCheckpoints(machine);
  // A file outside CPS keeps D:\VNTL in place, showing that uninstall removes the CPS folder on D:
  // but not the rest of that folder.
  machine.WriteFile("D:\\VNTL\\NOTES.TXT", "");
  LibraryState state(machine.machine());  // uninstall runs without start-up

  EXPECT_EQ(CFX_UninstallCps(state), 0);
  EXPECT_FALSE(machine.Exists("C:\\VNTL"));  // root and product folder, both emptied
  EXPECT_FALSE(machine.Exists("D:\\VNTL\\CPS"));
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\NOTES.TXT"));
  // The tray window gets two commands, one before and one after the viewer's; the third test shows
  // which of them comes before the engine stops.
  EXPECT_EQ(MachineLog(machine, "frontends.log"),
            "Vendrel Tolvane: WM_COMMAND 33333\n"
            "Vendrel Tolvane Checkpoint Viewer: WM_COMMAND 40001\n"
            "Vendrel Tolvane: WM_COMMAND 57665\n");
  const std::string engine = MachineLog(machine, "engine.log");
  // The engine is identified, set to no drives, then made to checkpoint from 7, and the numbering
  // restarts at 1.
  EXPECT_NE(engine.find("CPC_Identify\nCPC_SetCheckPointDrives 00000000\nCPC_CheckPoint 7 -> 1"),
            std::string::npos)
      << engine;
  EXPECT_EQ(state.frame.rootDir.Get(), "C:\\VNTL");
  EXPECT_EQ(state.frame.checkpointRoot.Get(), "C:\\VNTL\\CPS");
  EXPECT_EQ(state.frame.monitoredDrives, 0u);
  // The suppression flag held during the uninstall is cleared again before the call returns.
  EXPECT_FALSE(state.frame.logSuppressed.uninstall);
}

TEST(UninstallTest, AnUnusableEngineStopsItBeforeAnythingIsSentOrRemoved) {
  // An empty engine state makes the engine unusable; the call returns -1 before any front end is
  // messaged or any file deleted, and both logs stay empty.
  InstalledMachine machine(kWithFrontEnds, "");  // no engine state: not usable
  WriteCheckpoints(machine);
  LibraryState state(machine.machine());
  EXPECT_EQ(CFX_UninstallCps(state), -1);
  EXPECT_TRUE(machine.Exists("C:\\VNTL\\CPS\\000007\\CPC.HDR"));
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\CPS\\000006\\CPC.HDR"));
  EXPECT_EQ(MachineLog(machine, "frontends.log"), "");
  EXPECT_EQ(MachineLog(machine, "engine.log"), "");
}

/// What a front-end window of this process saw when a command reached it.
struct Seen {
  std::string window;
  std::uintptr_t command;
  // checkpointsThere tells whether C:\VNTL\CPS\000007 still existed, and engineStopped whether the
  // engine log already held the drive-set call.
  bool checkpointsThere;
  bool engineStopped;
};
// Plain globals, because a window procedure is a function pointer that cannot capture the test's
// locals; both are null outside the uninstall call.
std::vector<Seen>* gSeen = nullptr;
InstalledMachine* gMachine = nullptr;

std::intptr_t FrontEndProc(plat::HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  // Only commands are recorded, and only while gSeen is set, so messages from window creation or
  // later teardown are ignored.
  if (message == plat::wm::kCommand && gSeen != nullptr) {
    char title[64] = {};
    ui.GetWindowText(window, title);
    gSeen->push_back(
        {title, plat::LoWord(wParam), gMachine->Exists("C:\\VNTL\\CPS\\000007"),
         MachineLog(*gMachine, "engine.log").find("CPC_SetCheckPointDrives") != std::string::npos});
  }
  return ui.DefWindowProc(window, message, wParam, lParam);
}

TEST(UninstallTest, TheTrayHearsBeforeTheEngineStopsAndBothAfterTheCheckpointsWent) {
  InstalledMachine machine;
  WriteCheckpoints(machine);
  LibraryState state(machine.machine());
  plat::Ui& ui = machine->ui();
  ASSERT_TRUE(ui.RegisterClass(plat::WndClass{"FrontEnd", &FrontEndProc, plat::HCursor::kNone, 0}));
  for (std::string_view title : {kTrayWindowTitle, kViewerWindowTitle}) {
    ASSERT_NE(ui.CreateWindowEx(0, "FrontEnd", title, 0, 0, 0, 100, 100, plat::HWnd::kNone, 0, 0),
              plat::HWnd::kNone);
  }
  std::vector<Seen> seen;
  gSeen = &seen;
  gMachine = &machine;
  EXPECT_EQ(CFX_UninstallCps(state), 0);
  gSeen = nullptr;
  gMachine = nullptr;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].window, kTrayWindowTitle);
  EXPECT_EQ(seen[0].command, 33333u);
  // The first tray command arrives while checkpoint 7 still exists and before the engine was set
  // to no drives.
  EXPECT_TRUE(seen[0].checkpointsThere);
  EXPECT_FALSE(seen[0].engineStopped);
  EXPECT_EQ(seen[1].window, kViewerWindowTitle);
  EXPECT_EQ(seen[1].command, 40001u);
  EXPECT_EQ(seen[2].window, kTrayWindowTitle);
  EXPECT_EQ(seen[2].command, 57665u);
  // Each later command comes after the checkpoints are gone and the engine has stopped.
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_FALSE(seen[i].checkpointsThere);
    EXPECT_TRUE(seen[i].engineStopped);
  }
}

TEST(UninstallTest, NothingIsLoggedWhileTheCheckpointsGo) {
  InstalledMachine machine;
  WriteCheckpoints(machine);
  LibraryState state(machine.machine());
  tolvane::test::LocateProduct(state);  // as after start-up: the log could be written
  // Bits 2 and 3 mark C: and D: as monitored, with 7 as the current checkpoint, so the log could
  // be written if it were not suppressed.
  state.frame.monitoredDrives = 0x0C;
  state.frame.currentCheckpoint = 7;
  // Deleting the files under 000006 on C: fails with error code 5; uninstall still returns 0,
  // keeps that header and writes no CPCERR.LOG for the failure.
  machine.Fail("DeleteFile", "C:\\VNTL\\CPS\\000006\\*", 5, true);
  EXPECT_EQ(CFX_UninstallCps(state), 0);
  EXPECT_TRUE(machine.Exists("C:\\VNTL\\CPS\\000006\\CPC.HDR"));
  EXPECT_FALSE(machine.Exists("C:\\VNTL\\CPS\\000007"));
  EXPECT_FALSE(machine.Exists("C:\\VNTL\\CPCERR.LOG"));
  EXPECT_FALSE(state.frame.logSuppressed.uninstall);
}

TEST(UninstallTest, TheRootFolderDefaultsWhenTheRegistryHasNone) {
  // The registry gives only the program path and no root folder entry, so the root falls back to
  // C:\VNTL.
  InstalledMachine machine(
      tolvane::test::kDefaultMachineIni, tolvane::test::kEngineState,
      "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE]\n"
      "@=C:\\Program Files\\Tolvane\\CPCTRAY.EXE\n");
  WriteCheckpoints(machine);
  LibraryState state(machine.machine());
  EXPECT_EQ(CFX_UninstallCps(state), 0);
  EXPECT_EQ(state.frame.rootDir.Get(), "C:\\VNTL");
  EXPECT_FALSE(machine.Exists("C:\\VNTL"));
  EXPECT_FALSE(machine.Exists("D:\\VNTL"));
}

TEST(UninstallTest, UninstallingTheProgramsRemovesTheRootFolderWithoutLogging) {
  InstalledMachine machine;
  WriteCheckpoints(machine);
  machine.WriteFile("C:\\VNTL\\CPCERR.LOG", "[2] old\r\n");
  machine.WriteFile("C:\\VNTL\\HELD.DAT", "");
  LibraryState state(machine.machine());
  tolvane::test::LocateProduct(state);
  // Deleting HELD.DAT fails with error code 32; the file stays, the call returns 0, and the old
  // CPCERR.LOG is removed rather than appended to.
  machine.Fail("DeleteFile", "C:\\VNTL\\HELD.DAT", 32, true);
  EXPECT_EQ(CFX_UninstallPrograms(state), 0);
  EXPECT_FALSE(machine.Exists("C:\\VNTL\\CPS"));
  EXPECT_FALSE(machine.Exists("C:\\VNTL\\CPCERR.LOG"));
  EXPECT_TRUE(machine.Exists("C:\\VNTL\\HELD.DAT"));     // held: it stays, unlogged
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\CPS\\000007"));  // only the root folder goes
  EXPECT_FALSE(state.frame.logSuppressed.uninstall);
}

TEST(UninstallTest, UninstallingTheProgramsNeverRemovesADrive) {
  // An empty root, a bare drive and a drive root each leave C:\KEEP.TXT in place and still return
  // 0.
  for (const char* rootDir : {"", "C:", "C:\\"}) {
    InstalledMachine machine;
    machine.WriteFile("C:\\KEEP.TXT", "");
    LibraryState state(machine.machine());
    state.frame.rootDir.Set(rootDir);
    EXPECT_EQ(CFX_UninstallPrograms(state), 0);
    EXPECT_TRUE(machine.Exists("C:\\KEEP.TXT")) << rootDir;
  }
}

TEST(UninstallTest, TheExportsRunOnTheProcessState) {
  InstalledMachine machine;
  WriteCheckpoints(machine);
  LibraryState state(machine.machine());
  // The scope lets the argument-less exports find this state.
  ScopedProcessState scope(state);
  EXPECT_EQ(::CFX_UninstallCps(), 0);
  EXPECT_EQ(::CFX_UninstallPrograms(), 0);
  EXPECT_FALSE(machine.Exists("C:\\VNTL"));
  EXPECT_FALSE(machine.Exists("D:\\VNTL"));
}

}  // namespace
}  // namespace cfx
