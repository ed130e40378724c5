// Preparing a restore: each answer to the confirmation and to the restart question with the
// files left behind, the command line and the stubs, a drive that cannot be locked, a cancelled
// or failed check, the boot drive not monitored, the rename with a command file left from
// before and without a prepared one, a floppy in A: at the restart, and the timer held off
// while a restore is prepared (by more than one thread) and once the restart is pending.
#include "restore/restore_preparation.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cfx.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/process_state.h"
#include "platform/threads.h"
#include "tests/cfx/catalogue_fixture.h"
#include "tests/cfx/export_scope.h"

namespace cfx {
namespace {

using tolvane::test::kDefaultMachineIni;

constexpr const char* kCmx = "C:\\PROGRA~1\\Tolvane\\CRESTORE.CMX";
constexpr const char* kCmd = "C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD";
constexpr const char* kCrestoreLine =
    "C:\\PROGRA~1\\Tolvane\\CRESTORE C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD\r\n";

// The boxes as Boxes() gives them.
constexpr const char* kConfirmBox =
    R"("Tolvane" (Yes/No) "Are you sure you want to Restore your system to Checkpoint 5?\n\n)"
    R"(Note: You can use the Viewer to recover current files that are not in Checkpoint 5 )"
    R"(after the Restore completes.")";
constexpr const char* kRestartBox =
    R"("Tolvane" (OK/Cancel) "Tolvane will now restart your computer to complete the )"
    R"(restore.\nPlease quit all open applications and click OK to continue.")";
constexpr const char* kLockedBox =
    R"("Tolvane" (OK, stop) "Tolvane cannot do a restore now because a system utility such as )"
    R"(ScanDisk or Defrag has a lock on a monitored drive.\n\nEither close the program that is )"
    R"(locking the drive or wait until the process is complete before performing a restore.")";
constexpr const char* kFloppyBox = R"("Tolvane" (OK) "Please remove disk from drive A:.")";

/// The machine: drives C: and D: (`keysD` added to the section of D:), and A: for floppies
/// (with `floppyKeys` in its section).
std::string RestoreMachineIni(const char* keysD = "", const char* floppyKeys = "media=0\n") {
  return std::string(kDefaultMachineIni) + keysD +
         "[drive A]\ntype=removable\ncapacity_kb=1440\nsectors_per_cluster=1\n" + floppyKeys;
}

/// A started library on an installed machine: C: and D: monitored, checkpoint 7 current with
/// 6 and 5 before it, the boot drive C:.
class RestoreSetup : public CatalogueSetup {
 public:
  explicit RestoreSetup(const std::string& machineIni = RestoreMachineIni(),
                        std::string_view engineIni = tolvane::test::kEngineState)
      : CatalogueSetup(machineIni, engineIni) {
    for (const char drive : {'C', 'D'}) {
      for (int number = 5; number <= 7; ++number) {
        const std::string folder = Format("%c:\\VNTL\\CPS\\%06X", drive, number);
        machine.WriteFile(folder + "\\CPC.HDR", HeaderNow("A checkpoint"));
        if (number > 5) machine.WriteFile(folder + Format("\\%06X.PAR", number - 1), "");
      }
    }
    Start();
  }

  /// CFX_PrepareRestore for checkpoint 5, the boxes answered by `script`.
  void Prepare(std::string_view script, std::int32_t vSwitch = 0) {
    Script(script);
    CFX_PrepareRestore(state, plat::HWnd::kNone, kAllDrives, 5, vSwitch);
  }

  /// Which of the files of a restore exist, in the order they are written.
  NameList Written() {
    NameList names;
    for (const char* path : {kCmx, "C:\\VNTL\\CPS\\MSDOS.KR", "C:\\VNTL\\CPS\\CONFIG.KR",
                             "C:\\VNTL\\CPS\\AUTOEXEC.KR", "C:\\AUTOEXEC.BAT", kCmd}) {
      const std::string_view name(path);
      if (plat::PathExists(files(), name)) names.emplace_back(name.substr(name.rfind('\\') + 1));
    }
    return names;
  }

  /// The message boxes shown, in order: caption, buttons and icon, and text, as ui.log has them.
  Lines Boxes() {
    Lines boxes;
    std::istringstream log(UiLog());
    std::string line;
    std::string opened;
    while (std::getline(log, line)) {
      if (line.rfind("message box ", 0) == 0 && line.find(" opened (") != std::string::npos) {
        opened = line.substr(12);
        opened.erase(opened.find(" opened"), 7);
      } else if (!opened.empty() && line.rfind("  text ", 0) == 0) {
        boxes.push_back(opened + " " + line.substr(7));
        opened.clear();
      }
    }
    return boxes;
  }

  /// True while the disk service of this process holds the drive's lock.
  bool Locked(char letter) {
    std::unique_ptr<plat::MachineLock> probe;
    return machine->threads().TryMachineLock(std::string("drive-") + letter, probe) != 0;
  }

  /// What a preparation must leave however it ended: no drive locked, the new-checkpoint mutex
  /// not held by this thread, the timer's work no longer held off.
  void ExpectEverythingGivenBack() {
    EXPECT_FALSE(Locked('C'));
    EXPECT_FALSE(Locked('D'));
    EXPECT_EQ(state.drives.lockedDrives.load(), 0u);
    EXPECT_EQ(CFX_RelNewChkptMutex(state), 0);
    EXPECT_FALSE(state.frame.restoreInPreparation);
  }
};

TEST(RestorePreparationTest, EachAnswerWithTheFilesItLeaves) {
  const struct {
    const char* name;
    const char* script;
    Lines boxes;
    NameList written;
    bool restarted;
  } cases[] = {
      {"No to the confirmation", "Restore your system => No", {kConfirmBox}, {}, false},
      {"Cancel to the restart",
       "Restore your system => Yes\nrestart your computer => Cancel",
       {kConfirmBox, kRestartBox},
       {"CRESTORE.CMX", "MSDOS.KR", "CONFIG.KR", "AUTOEXEC.KR", "AUTOEXEC.BAT"},
       false},
      {"OK to the restart",
       "Restore your system => Yes\nrestart your computer => OK",
       {kConfirmBox, kRestartBox},
       {"MSDOS.KR", "CONFIG.KR", "AUTOEXEC.KR", "AUTOEXEC.BAT", "CRESTORE.CMD"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestoreSetup setup;
    setup.Script(c.script);
    {
      const ExportScope scope(setup.state);
      ::CFX_PrepareRestore(nullptr, CFX_ALL_DRIVES, 5, 0);
    }
    EXPECT_EQ(setup.Boxes(), c.boxes);
    EXPECT_EQ(setup.Written(), c.written);
    EXPECT_EQ(setup.state.frame.restartPending.load(), c.restarted);
    EXPECT_EQ(setup.MachineLog("restarts.log"),
              c.restarted ? Lines{"ExitWindowsEx 0x00000002 reboot"} : Lines{});
    EXPECT_EQ(setup.UiLog().find("unscripted"), std::string::npos);
    EXPECT_TRUE(setup.ErrorLog().empty());
    setup.ExpectEverythingGivenBack();
  }
}

TEST(RestorePreparationTest, TheFilesHoldTheCommandLineAndTheCrestoreLine) {
  for (const std::int32_t vSwitch : {0, 1}) {
    SCOPED_TRACE(vSwitch);
    RestoreSetup setup;
    setup.Prepare("Restore your system => Yes\nrestart your computer => OK", vSwitch);
    EXPECT_EQ(setup.machine.Read(kCmd),
              std::string(vSwitch != 0 ? "-v " : "") +
                  "-r5 -c7 -n9 -dC -iC:\\PROGRA~1\\Tolvane -pC:\\VNTL\\CPS\r\n");
    EXPECT_EQ(setup.machine.Read("C:\\VNTL\\CPS\\MSDOS.KR"), "");
    EXPECT_EQ(setup.machine.Read("C:\\VNTL\\CPS\\CONFIG.KR"), "");
    EXPECT_EQ(setup.machine.Read("C:\\VNTL\\CPS\\AUTOEXEC.KR"), kCrestoreLine);
    EXPECT_EQ(setup.machine.Read("C:\\AUTOEXEC.BAT"), kCrestoreLine);
    EXPECT_EQ(setup.state.restore.validationTarget.load(), 5);
  }
}

TEST(RestorePreparationTest, ALaterPreparationOverwritesAndFindsTheLineFirst) {
  RestoreSetup setup;
  setup.machine.WriteFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\n");
  setup.Prepare("Restore your system => Yes\nrestart your computer => Cancel");
  setup.machine.WriteFile(kCmx, "an older command line, longer than the new one\r\n");
  setup.machine.WriteFile("C:\\VNTL\\CPS\\MSDOS.KR", "old");
  // AUTOEXEC.BAT is read once and not opened again to be rewritten.
  setup.machine->faults().Add(
      plat::standin::Fault{"CreateFile", "C:\\AUTOEXEC.BAT", 2, plat::err::kAccessDenied, true});
  setup.Prepare("Restore your system => Yes\nrestart your computer => Cancel");
  EXPECT_EQ(setup.machine.Read(kCmx),
            "-r5 -c7 -n9 -dC -iC:\\PROGRA~1\\Tolvane -pC:\\VNTL\\CPS\r\n");
  EXPECT_EQ(setup.machine.Read("C:\\VNTL\\CPS\\MSDOS.KR"), "");
  EXPECT_EQ(setup.machine.ReadFile("C:\\AUTOEXEC.BAT"),
            std::string(kCrestoreLine) + "@ECHO OFF\r\n");
  EXPECT_EQ(setup.Boxes(), (Lines{kConfirmBox, kRestartBox, kConfirmBox, kRestartBox}));
}

TEST(RestorePreparationTest, ADriveThatCannotBeLockedWritesNothing) {
  // D: is held by another program; C:, locked before it, is let go again.
  RestoreSetup setup(RestoreMachineIni("locked_by_other=1\n"));
  setup.Prepare("cannot do a restore now => OK");
  EXPECT_EQ(setup.Boxes(), Lines{kLockedBox});
  EXPECT_EQ(setup.Written(), NameList{});
  EXPECT_EQ(setup.UiLog().find("unscripted"), std::string::npos);
  setup.ExpectEverythingGivenBack();
}

TEST(RestorePreparationTest, AFailedCheckOrFileEndsThePreparation) {
  const struct {
    const char* name;
    const char* keysD;
    const char* script;  // after the confirmation
    const char* call;    // the call that fails, every time, on the file `fault`; or none
    const char* fault;
    Lines boxes;
    NameList written;
    Lines log;
  } cases[] = {
      {"Cancel in the check dialog",
       "",
       "Check Disk @20 => Cancel",
       nullptr,
       nullptr,
       {kConfirmBox},
       {},
       {}},
      {"a drive in error",
       "disk_error=1\n",
       "error on drive D: => Cancel",
       nullptr,
       nullptr,
       {kConfirmBox, R"("Tolvane" (OK) "Tolvane is unable to perform the restore. [error -1]")"},
       {},
       {"[0] ChkDsk error 2 on drive D:."}},
      {"the command file cannot be created",
       "",
       "",
       "CreateFile",
       kCmx,
       {kConfirmBox, R"("Tolvane" (OK) "Tolvane is unable to perform the restore. [error -1005]")"},
       {},
       {"[5] Error creating C:\\PROGRA~1\\Tolvane\\CRESTORE.CMX"}},
      {"a stub cannot be created",
       "",
       "",
       "CreateFile",
       "C:\\VNTL\\CPS\\CONFIG.KR",
       {kConfirmBox, R"("Tolvane" (OK) "Tolvane is unable to perform the restore. [error -1005]")"},
       {"CRESTORE.CMX", "MSDOS.KR"},
       {"[5] Error creating C:\\VNTL\\CPS\\CONFIG.KR"}},
      {"the command file cannot be written",
       "",
       "",
       "WriteFile",
       kCmx,
       {kConfirmBox, R"("Tolvane" (OK) "Tolvane is unable to perform the restore. [error -1007]")"},
       {"CRESTORE.CMX"},
       {"[5] Unable to write file: C:\\PROGRA~1\\Tolvane\\CRESTORE.CMX"}},
      {"AUTOEXEC.KR cannot be written",
       "",
       "",
       "WriteFile",
       "C:\\VNTL\\CPS\\AUTOEXEC.KR",
       {kConfirmBox, R"("Tolvane" (OK) "Tolvane is unable to perform the restore. [error -1007]")"},
       {"CRESTORE.CMX", "MSDOS.KR", "CONFIG.KR", "AUTOEXEC.KR"},
       {"[5] Unable to write file: C:\\VNTL\\CPS\\AUTOEXEC.KR"}},
      {"AUTOEXEC.BAT cannot be opened",
       "",
       "",
       "CreateFile",
       "C:\\AUTOEXEC.BAT",
       {kConfirmBox, R"("Tolvane" (OK) "Tolvane is unable to perform the restore. [error -1004]")"},
       {"CRESTORE.CMX", "MSDOS.KR", "CONFIG.KR", "AUTOEXEC.KR"},
       {"[5] Error opening C:\\AUTOEXEC.BAT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RestoreSetup setup(RestoreMachineIni(c.keysD));
    setup.machine.WriteFile("C:\\WINDOWS\\SCANDSKW.EXE", "");
    if (c.call != nullptr) setup.machine.Fail(c.call, c.fault, plat::err::kAccessDenied, true);
    setup.Prepare(std::string("Restore your system => Yes\n") + c.script +
                  "\nunable to perform the restore => OK");
    EXPECT_EQ(setup.Boxes(), c.boxes);
    EXPECT_EQ(setup.Written(), c.written);
    EXPECT_EQ(setup.ErrorLog(), c.log);
    EXPECT_EQ(setup.UiLog().find("unscripted"), std::string::npos);
    setup.ExpectEverythingGivenBack();
  }
}

TEST(RestorePreparationTest, TheBootDriveNotMonitoredGetsNoStubs) {
  RestoreSetup setup(RestoreMachineIni(), "[engine]\ndrives=00000008\ncheckpoint=7\n");
  setup.Prepare("Restore your system => Yes\nrestart your computer => Cancel");
  EXPECT_EQ(setup.Written(), (NameList{"CRESTORE.CMX", "AUTOEXEC.BAT"}));
  EXPECT_EQ(setup.machine.Read(kCmx),
            "-r5 -c7 -n9 -d8 -iC:\\PROGRA~1\\Tolvane -pC:\\VNTL\\CPS\r\n");
  EXPECT_EQ(setup.machine.Read("C:\\AUTOEXEC.BAT"), kCrestoreLine);
  EXPECT_TRUE(setup.Names("D:\\VNTL\\CPS") == (NameList{"000005", "000006", "000007"}));
}

TEST(RestoreTest, ACommandFileLeftFromBeforeIsReplaced) {
  RestoreSetup setup;
  setup.machine.WriteFile(kCmx, "-r5\r\n");
  setup.machine.WriteFile(kCmd, "-r3\r\n");
  ASSERT_EQ(setup.files().SetAttributes(kCmd, plat::attr::kReadOnly), 0u);
  EXPECT_EQ(CFX_Restore(setup.state), 0);
  EXPECT_EQ(setup.Written(), NameList{"CRESTORE.CMD"});
  EXPECT_EQ(setup.machine.Read(kCmd), "-r5\r\n");
  EXPECT_TRUE(setup.state.frame.restartPending);
  EXPECT_EQ(setup.MachineLog("restarts.log"), Lines{"ExitWindowsEx 0x00000002 reboot"});
  EXPECT_TRUE(setup.ErrorLog().empty());
}

TEST(RestoreTest, WithoutAPreparedCommandFileTheRestoreCannotBegin) {
  RestoreSetup setup;
  setup.Script("Unable to begin restore => OK");
  const ExportScope scope(setup.state);
  EXPECT_EQ(::CFX_Restore(), -1);
  EXPECT_EQ(setup.ErrorLog(),
            Lines{"[2] Unable to rename file:C:\\PROGRA~1\\Tolvane\\CRESTORE.CMX"});
  EXPECT_EQ(setup.Boxes(), Lines{R"("Tolvane Error" (OK) "Unable to begin restore.")"});
  EXPECT_FALSE(setup.state.frame.restartPending);
  EXPECT_TRUE(setup.MachineLog("restarts.log").empty());
}

TEST(RestoreTest, AFloppyInDriveAMustComeOutBeforeTheRestart) {
  RestoreSetup setup(RestoreMachineIni("", "media=1\n"));
  setup.Prepare(
      "Restore your system => Yes\n"
      "restart your computer => OK\n"
      "remove disk from drive A => OK\n"
      "remove disk from drive A => eject A; OK");
  EXPECT_EQ(setup.Boxes(), (Lines{kConfirmBox, kRestartBox, kFloppyBox, kFloppyBox}));
  EXPECT_EQ(setup.MachineLog("restarts.log"), Lines{"ExitWindowsEx 0x00000002 reboot"});
  EXPECT_EQ(setup.Written().back(), "CRESTORE.CMD");
}

class RestoreTimerTest : public ::testing::Test, public RestoreSetup {
 protected:
  /// Starts the timer thread, as the first CFX_GetCheckpoints does.
  void StartTimer() {
    CFX_GetCheckpoints(state);
    Wait(1);
  }
  void Wait(std::uint32_t ms) { machine->threads().Sleep(ms); }
  /// Whether the space monitor ran since the last call: it asks each monitored drive for its
  /// free space.
  bool SpaceChecked() {
    const std::uint64_t now = machine->faults().Count("GetDiskFreeSpaceEx");
    const bool checked = now != queries_;
    queries_ = now;
    return checked;
  }

 private:
  std::uint64_t queries_ = 0;
};

TEST_F(RestoreTimerTest, NoSpaceCheckWhileARestoreIsPreparedOrARestartIsPending) {
  StartTimer();
  Wait(2000);
  EXPECT_TRUE(SpaceChecked());
  Prepare("Restore your system => wait 4; No");
  EXPECT_FALSE(SpaceChecked());
  Wait(2000);
  EXPECT_TRUE(SpaceChecked());
  Prepare("Restore your system => Yes\nrestart your computer => wait 4; OK");
  EXPECT_FALSE(SpaceChecked());
  Wait(4000);
  EXPECT_FALSE(SpaceChecked());
}

TEST_F(RestoreTimerTest, TheTimerWaitsForThePreparationOfEveryThread) {
  StartTimer();
  // A second thread asks for a restore while this one's confirmation is open, and waits for
  // the mutex; it keeps the timer's work held off after this one's preparation has ended.
  std::unique_ptr<plat::Thread> second;
  ASSERT_EQ(machine->threads().CreateThread(
                [this] {
                  Wait(1000);
                  CFX_PrepareRestore(state, plat::HWnd::kNone, kAllDrives, 5, 0);
                  return 0u;
                },
                "second preparation", second),
            0u);
  Prepare("Restore your system => wait 3; No\nRestore your system => wait 3; No");
  Wait(1000);
  EXPECT_TRUE(state.frame.restoreInPreparation);
  ASSERT_EQ(second->Wait(plat::kInfinite), plat::WaitResult::kObject0);
  EXPECT_FALSE(state.frame.restoreInPreparation);
  EXPECT_EQ(Boxes(), (Lines{kConfirmBox, kConfirmBox}));
  SpaceChecked();
  Wait(2000);
  EXPECT_TRUE(SpaceChecked());
}

}  // namespace
}  // namespace cfx
