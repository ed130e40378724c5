// `tolvane machine init` and the demo machine: a machine just after installation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/standin/host_io.h"
#include "platform/standin/ini_text.h"
#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

// Reads back the machine files that InitMachine wrote. It checks the platform, the drives and the
// registry keys of the installed product, then the engine state, the installed files and cpc.ini.
TEST(MachineInit, MakesAMachineWithTheProductInstalled) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();

  plat::standin::IniText machine(tolvane.MachineFile("machine.ini"), true);
  EXPECT_EQ(machine.Get("system", "platform"), "98");
  // InitMachine pins the clock to kTestClock; the demo machine below has no clock key at all.
  EXPECT_EQ(machine.Get("system", "clock"), std::string(kTestClock));
  EXPECT_EQ(machine.Get("system", "speed"), "0");
  EXPECT_EQ(machine.Get("drive A", "type"), "removable");
  // media 0 is drive A: without a disk; the restore tests set it to 1 to put a disk in drive A:.
  EXPECT_EQ(machine.Get("drive A", "media"), "0");
  EXPECT_EQ(machine.Get("drive C", "label"), "SYSTEM");
  EXPECT_EQ(machine.Get("drive D", "label"), "DATA");

  plat::standin::IniText registry(tolvane.MachineFile("registry.ini"));
  EXPECT_EQ(
      registry.Get("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE", "@"),
      "C:\\Program Files\\Tolvane\\CPCTRAY.EXE");
  EXPECT_EQ(registry.Get("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir"), "C:\\VNTL");
  plat::standin::IniText engine(tolvane.MachineFile("engine.ini"));
  // The engine's drives value is the same as the drives key of cpc.ini checked below.
  EXPECT_EQ(engine.Get("engine", "drives"), "0000000C");
  EXPECT_EQ(engine.Get("engine", "checkpoint"), "1");

  // Checkpoint 1 has DIRS and FILES folders on both monitored drives, C: and D:.
  for (const char* file :
       {"C:\\WINDOWS\\COMMAND.COM", "C:\\WINDOWS\\WIN.INI",
        "C:\\Program Files\\Tolvane\\CPCTRAY.EXE", "C:\\Program Files\\Tolvane\\CCBOOTDR.EXE",
        "C:\\Program Files\\Tolvane\\CRESTORE.EXE", "C:\\VNTL\\CPS\\000001\\DIRS",
        "C:\\VNTL\\CPS\\000001\\FILES", "D:\\VNTL\\CPS\\000001\\DIRS",
        "D:\\VNTL\\CPS\\000001\\FILES", "D:\\Documents\\Letter to the bank.txt"}) {
    EXPECT_TRUE(tolvane.DriveExists(file)) << file;
  }
  // cpc.ini: the drives the installer chose, and the library's default limits from its start.
  EXPECT_EQ(tolvane.IniValue("drives"), "0000000C");
  EXPECT_EQ(tolvane.IniValue("firstBoot"), "Y");
  // These are the MB limits that the drives table shows for C: and D:.
  EXPECT_EQ(tolvane.IniValue("minFree_C"), "20");
  EXPECT_EQ(tolvane.IniValue("maxUse_C"), "196");
  EXPECT_EQ(tolvane.IniValue("minFree_D"), "20");
  EXPECT_EQ(tolvane.IniValue("maxUse_D"), "98");
}

// init refuses a folder that already holds a machine, and any other folder that is not empty. Both
// exit with 2.
TEST(MachineInit, RefusesAFolderThatHoldsSomething) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult again = tolvane.Run({"machine", "init", tolvane.machine()});
  EXPECT_EQ(again.code, 2);
  EXPECT_THAT(again.err, HasSubstr("holds a machine already"));

  std::filesystem::create_directories(tolvane.folder() + "/busy");
  std::ofstream(tolvane.folder() + "/busy/notes.txt") << "mine";
  RunResult busy = tolvane.Run({"machine", "init", tolvane.folder() + "/busy"});
  EXPECT_EQ(busy.code, 2);
  EXPECT_THAT(busy.err, HasSubstr("is not empty"));
  // The refused init leaves the folder's contents as they were.
  EXPECT_TRUE(std::filesystem::exists(tolvane.folder() + "/busy/notes.txt"));
}

TEST(MachineInit, TheDemoMachineIsMadeOnFirstUseAndKept) {
  TolvaneRunner tolvane;
  // The third argument of Run is the environment. With XDG_DATA_HOME set, the demo machine goes
  // under its tolvane/demo folder.
  const std::string data = "XDG_DATA_HOME=" + tolvane.folder() + "/data";
  RunResult first = tolvane.Run({"drives"}, {}, {data});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_THAT(first.err,
              HasSubstr("made the demo machine in " + tolvane.folder() + "/data/tolvane/demo"));
  EXPECT_THAT(first.out, HasSubstr("SYSTEM"));
  const std::string demo = tolvane.folder() + "/data/tolvane/demo";
  EXPECT_TRUE(std::filesystem::exists(demo + "/engine.ini"));
  // On the host's clock.
  std::string demoIni;
  ASSERT_TRUE(plat::standin::ReadHostFile(demo + "/machine.ini", demoIni));
  plat::standin::IniText machine(demoIni, true);
  // No clock key, so the demo machine runs on the host's clock, unlike InitMachine's.
  EXPECT_FALSE(machine.Get("system", "clock"));

  RunResult second = tolvane.Run({"drives"}, {}, {data});
  EXPECT_EQ(second.code, 0) << second.err;
  // The second run reuses the demo machine, so standard error no longer reports making it.
  EXPECT_EQ(second.err, "");
  EXPECT_THAT(second.out, HasSubstr("SYSTEM"));
}

}  // namespace
}  // namespace tolvane::test
