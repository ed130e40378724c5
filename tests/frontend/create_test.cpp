// `tolvane create`: a new checkpoint under the new-checkpoint mutex and the drive locks, its
// description from -d or from the "New Checkpoint" dialog, and every way a question is answered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/standin/machine_lock.h"
#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

TEST(Create, TakesACheckpointOfTheMonitoredDrives) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult result = tolvane.OnMachine({"create", "-d", "Before the update"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "Created checkpoint 2 (C: D:): Before the update\n");
  EXPECT_EQ(tolvane.EngineCheckpoint(), "2");
  for (const char* drive : {"C", "D"}) {
    const std::string folder = std::string(drive) + ":\\VNTL\\CPS\\000002";
    EXPECT_THAT(tolvane.DriveFile(folder + "\\CPC.HDR"), EndsWith("\tBefore the update"));
    EXPECT_TRUE(tolvane.DriveExists(folder + "\\000001.PAR")) << drive;
    EXPECT_TRUE(tolvane.DriveExists(folder + "\\DIRS")) << drive;
  }
  // No box came up, and the drives are free again for the next process.
  EXPECT_EQ(tolvane.MachineFile("log/ui.log"), "");
  RunResult next = tolvane.OnMachine({"create", "-d", "After the update"});
  EXPECT_EQ(next.code, 0) << next.err;
  EXPECT_EQ(tolvane.EngineCheckpoint(), "3");
}

TEST(Create, RefusesADescriptionThatAHeaderCannotHold) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  struct Case {
    std::string description;
    const char* message;
  };
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";  // 40 times e acute: 80 bytes
  for (const Case& c :
       {Case{std::string(80, 'x'), "takes 80 bytes (80 characters)"},
        Case{accents, "takes 80 bytes (40 characters)"}, Case{"two\nlines", "control character"},
        Case{"\x1B[31mred", "control character"},
        Case{"caf\xE9 in Latin-1", "bytes that are not UTF-8"}}) {
    RunResult result = tolvane.OnMachine({"create", "-d", c.description});
    EXPECT_EQ(result.code, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
  }
  RunResult longest = tolvane.OnMachine({"create", "-d", std::string(79, 'y')});
  EXPECT_EQ(longest.code, 0) << longest.err;
  EXPECT_EQ(tolvane.EngineCheckpoint(), "2");
  // A description typed into the dialog is held to the same rules.
  RunResult typed = tolvane.OnMachine({"create"}, "New Checkpoint => set 1016 \"tab\\there\"; OK");
  EXPECT_EQ(typed.code, 2);
  EXPECT_THAT(typed.err, HasSubstr("control character"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "2");
}

TEST(Create, TheDescriptionDialogIsAnsweredOrTheCommandStops) {
  struct Case {
    std::vector<std::string> arguments;
    const char* script;
    int code;
    const char* out;
    const char* err;
    const char* checkpoint;  // engine.ini afterwards
  };
  const Case cases[] = {
      // Nobody to ask: stopped before anything happens.
      {{"create"}, "", 2, "", "this asks a question, and there is no terminal", "1"},
      {{"create"},
       "New Checkpoint => set 1016 Typed in the dialog; OK",
       0,
       "Created checkpoint 2 (C: D:): Typed in the dialog\n",
       "",
       "2"},
      {{"create"}, "New Checkpoint => Cancel", 3, "", "cancelled: no checkpoint was taken", "1"},
      {{"create", "--no"}, "", 3, "", "cancelled", "1"},
      {{"create", "--yes"},
       "",
       0,
       "Created checkpoint 2 (C: D:), without a description\n",
       "",
       "2"},
  };
  for (const Case& c : cases) {
    TolvaneRunner tolvane;
    tolvane.InitMachine();
    RunResult result = tolvane.OnMachine(c.arguments, c.script);
    EXPECT_EQ(result.code, c.code) << c.script << result.err;
    EXPECT_EQ(result.out, c.out) << c.script;
    EXPECT_THAT(result.err, HasSubstr(c.err)) << c.script;
    EXPECT_EQ(tolvane.EngineCheckpoint(), c.checkpoint) << c.script;
    if (c.code != 2) {
      EXPECT_THAT(tolvane.MachineFile("log/ui.log"),
                  HasSubstr("dialog 105 \"New Checkpoint\" opened"));
    }
  }
}

TEST(Create, WhenTheEngineRefusesTheRetryBoxDecides) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* err;
    const char* checkpoint;
  };
  const Case cases[] = {
      {{"--yes"}, 0, "", "2"},
      {{"--no"},
       1,
       "the checkpoint engine refused to take the checkpoint (CFX_NewCheckpoint -1)",
       "1"},
      {{}, 2, "the library asked a question and nobody could answer it", "1"},
  };
  for (const Case& c : cases) {
    TolvaneRunner tolvane;
    tolvane.InitMachine();
    tolvane.SetMachineKey("engine.ini", "engine", "refuse", "3");
    std::vector<std::string> arguments = {"create", "-d", "Refused at first"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult result = tolvane.OnMachine(arguments);
    EXPECT_EQ(result.code, c.code) << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.err));
    EXPECT_EQ(tolvane.EngineCheckpoint(), c.checkpoint);
    EXPECT_THAT(tolvane.MachineFile("log/ui.log"),
                HasSubstr("is unable to create a checkpoint at this time"));
    EXPECT_EQ(tolvane.DriveExists("C:\\VNTL\\CPS\\000002"), c.code == 0);
  }
}

TEST(Create, WhenTheDrivesCannotBeLockedItSaysWhy) {
  struct Case {
    const char* file;  // a key of a machine file to set, or null
    const char* section;
    const char* key;
    const char* value;
    const char* why;
  };
  const Case cases[] = {
      {"machine.ini", "drive D", "locked_by_other", "1",
       "the drives cannot be locked for the checkpoint: the disk service refuses to lock drive "
       "D: (a program outside the machine holds it)"},
      {"machine.ini", "drive D", "type", "absent",
       "the drives cannot be locked for the checkpoint: drive D: does not exist on this "
       "machine"},
      // A drive set taken up by the engine from a cpc.ini drives value of FFFFFFFF.
      {"engine.ini", "engine", "drives", "03FFFFFF",
       "the drives cannot be locked for the checkpoint: the checkpoint engine monitors drives "
       "beyond C: D: that cannot be locked"},
      // Another program of the machine holds drive D:'s lock.
      {nullptr, nullptr, "drive-D", nullptr,
       "the drives cannot be locked for the checkpoint: another program of the machine holds "
       "drive D:"},
      // A file where the locks folder goes: no lock can be taken, not even the checkpoints'.
      {nullptr, nullptr, nullptr, nullptr,
       "the machine's lock on its checkpoints cannot be taken (error 5): its locks folder "
       "cannot be used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TolvaneRunner tolvane;
    tolvane.InitMachine();
    std::unique_ptr<plat::MachineLock> held;
    if (c.file != nullptr) {
      tolvane.SetMachineKey(c.file, c.section, c.key, c.value);
    } else if (c.key != nullptr) {
      ASSERT_EQ(plat::standin::TakeMachineLock(tolvane.machine(), c.key, held), 0u);
    } else {
      std::filesystem::remove_all(tolvane.machine() + "/locks");
      tolvane.WriteMachineFile("locks", "not a folder");
    }
    RunResult result = tolvane.OnMachine({"create", "-d", "Locked out"});
    EXPECT_EQ(result.code, 1);
    EXPECT_THAT(result.err, HasSubstr(c.why));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("another program holds one of them")));
    EXPECT_EQ(tolvane.EngineCheckpoint(), "1");
    EXPECT_FALSE(tolvane.DriveExists("C:\\VNTL\\CPS\\000002"));
  }
  // The engine's drive set is set right by naming the drives to monitor.
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  tolvane.SetMachineKey("engine.ini", "engine", "drives", "03FFFFFF");
  RunResult monitor = tolvane.OnMachine({"drives", "monitor", "C:", "D:", "--yes"});
  EXPECT_EQ(monitor.code, 0) << monitor.err;
  EXPECT_EQ(tolvane.OnMachine({"create", "-d", "Works again"}).code, 0);
}

TEST(Create, ACpcIniDrivesValueThatIsNoSetOfDrivesIsNotTakenUp) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  tolvane.SetIniValue("drives", "FFFFFFFF");
  RunResult result = tolvane.OnMachine({"create", "-d", "Everything"});
  EXPECT_EQ(result.code, 1);
  EXPECT_THAT(result.err, HasSubstr("cpc.ini holds drives=FFFFFFFF, which is no set of drives"));
  EXPECT_THAT(result.err, HasSubstr("tolvane drives monitor C: D:"));
  EXPECT_THAT(tolvane.MachineFile("engine.ini"), HasSubstr("drives=0000000C"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "1");
}

/// Makes the next checkpoint's folder impossible to set up on a drive: a read-only file where
/// the folder goes, which the library can neither remove nor make a folder of.
void BlockNextCheckpoint(TolvaneRunner& tolvane, const char* drive) {
  const std::string path = std::string(drive) + ":\\VNTL\\CPS\\000002";
  tolvane.WriteDriveFile(path, "");
  std::filesystem::permissions(tolvane.HostPath(path), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
}

TEST(Create, ADriveThatCannotBeSetUpIsNamedAndYesNeverDropsThemAll) {
  {
    // One drive of two: --yes goes on without it, and create says so.
    TolvaneRunner tolvane;
    tolvane.InitMachine();
    BlockNextCheckpoint(tolvane, "D");
    RunResult result = tolvane.OnMachine({"create", "-d", "Without D", "--yes"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "Created checkpoint 2 (C:): Without D\n");
    EXPECT_THAT(result.err, HasSubstr("warning: D: was dropped"));
    EXPECT_THAT(result.err, HasSubstr("Unable to create file: D:\\VNTL\\CPS\\000002\\"));
  }
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  BlockNextCheckpoint(tolvane, "C");
  BlockNextCheckpoint(tolvane, "D");
  // Every drive: --yes does not give them all up, and nothing changes.
  RunResult yes = tolvane.OnMachine({"create", "-d", "Nowhere", "--yes"});
  EXPECT_EQ(yes.code, 1);
  EXPECT_EQ(yes.out, "");
  EXPECT_THAT(yes.err, HasSubstr("none of the drives (C: D:) could be set up"));
  EXPECT_THAT(tolvane.MachineFile("engine.ini"), HasSubstr("drives=0000000C"));
  EXPECT_EQ(tolvane.EngineCheckpoint(), "1");
  // Someone who goes on all the same is told that monitoring is off, and how to turn it on.
  RunResult ok = tolvane.OnMachine({"create", "-d", "Nowhere"}, "unable to set up => OK");
  EXPECT_EQ(ok.code, 1);
  EXPECT_EQ(ok.out, "");
  EXPECT_THAT(ok.err, HasSubstr("covers no drive: monitoring is now off for every drive"));
  EXPECT_THAT(ok.err, HasSubstr("Turn monitoring back on with: tolvane drives monitor C: D:"));
  RunResult later = tolvane.OnMachine({"create", "-d", "Later", "--yes"});
  EXPECT_EQ(later.code, 1);
  EXPECT_THAT(later.err, HasSubstr("no drive is monitored"));
  // The cause gone, monitoring comes back on through a checkpoint of the drives named.
  for (const char* drive : {"C", "D"}) {
    std::filesystem::remove(tolvane.HostPath(std::string(drive) + ":\\VNTL\\CPS\\000002"));
  }
  RunResult monitor = tolvane.OnMachine({"drives", "monitor", "C:", "D:"});
  EXPECT_EQ(monitor.code, 0) << monitor.err;
  EXPECT_THAT(monitor.out, ::testing::MatchesRegex("Created checkpoint [0-9]+ \\(C: D:\\): "
                                                   "Monitoring C: D:\n"));
  EXPECT_THAT(tolvane.MachineFile("engine.ini"), HasSubstr("drives=0000000C"));
  RunResult again = tolvane.OnMachine({"create", "-d", "Back"});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("(C: D:): Back"));
}

}  // namespace
}  // namespace tolvane::test
