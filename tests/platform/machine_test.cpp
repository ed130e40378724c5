/*
 * Tests opening a machine from its folder. The machine becomes the process's current one, its ini
 * is parsed into a MachineConfig, and its configuration changes and logs are written back into the
 * folder. The last test plants symbolic links, hard links, directory links and a FIFO where the
 * machine writes its logs, registry, run records and locks. It then checks that no write goes
 * through them.
 */
#include "platform/standin/machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/standin/host_io.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

TEST(MachineTest, OpensAsTheCurrentMachineAndReadsItsDrives) {
  TestMachine m;
  // CurrentStandin and plat::CurrentMachine both return the machine that the TestMachine opened.
  EXPECT_EQ(CurrentStandin(), &m.machine());
  EXPECT_EQ(&plat::CurrentMachine(), &m.machine());
  const MachineConfig& config = m->config();
  EXPECT_EQ(config.system().platformId, 1u);
  EXPECT_EQ(config.system().build, 1998u);
  // Drive letters are looked up regardless of case, so 'c' and 'C' find the same drive.
  ASSERT_NE(config.drive('c'), nullptr);
  EXPECT_EQ(config.drive('C')->label, "SYSTEM");
  EXPECT_EQ(config.drive('D')->capacityKb, 1'000'000u);
  EXPECT_EQ(config.drive('E'), nullptr);
  EXPECT_EQ(m->kernel().mode(), ClockMode::kDiscrete);
}

TEST(MachineTest, OneMachinePerProcess) {
  TestMachine m;
  std::string error;
  // The fixture's machine is still open, so a second Open in this process fails.
  EXPECT_EQ(Machine::Open(m.folder(), error), nullptr);
  EXPECT_NE(error.find("another machine"), std::string::npos);
  m.Close();
  EXPECT_EQ(CurrentStandin(), nullptr);
}

TEST(MachineTest, RejectsBadValuesNamingThem) {
  struct Case {
    const char* ini;
    const char* names;
  } cases[] = {
      {"[system]\nplatform=ME\n", "platform=ME"},
      {"[system]\nspeed=fast\nclock=1999-01-01 00:00:00\n", "speed=fast"},
      {"[drive C]\ntype=floppy\n", "type=floppy"},
      {"[drive C]\ncapacity_kb=-5\n", "capacity_kb=-5"},
      {"[drive C]\nmedia=yes\n", "media=yes"},
      {"[drive C]\nhost=CD\n", "host=CD"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Each refused value appears in the error as key=value, as written in the ini.
    EXPECT_FALSE(MachineConfig::Parse(c.ini, error).has_value()) << c.ini;
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
  }
}

TEST(MachineTest, ConfigChangesPersistForTheNextProcess) {
  TestMachine m("[drive A]\ntype=removable\nmedia=1\n");
  // SetConfigValue validates before it stores; "maybe" is refused and media stays off.
  EXPECT_TRUE(m->SetConfigValue("drive A", "media", "0"));
  EXPECT_FALSE(m->config().drive('A')->media);
  EXPECT_FALSE(m->SetConfigValue("drive A", "media", "maybe"));
  m.Reopen();
  // After Reopen, the value is read back from the folder.
  EXPECT_FALSE(m->config().drive('A')->media);
}

TEST(MachineTest, LogsAppendLines) {
  TestMachine m;
  m->AppendLog("restarts.log", "one");
  m->AppendLog("restarts.log", "two");
  std::string text;
  ASSERT_TRUE(ReadHostFile(m.folder() + "/log/restarts.log", text));
  // Each AppendLog adds one line, ending in a newline, to log/<name>.
  EXPECT_EQ(text, "one\ntwo\n");
}

TEST(MachineTest, ItsOwnFilesAreNeverWrittenThroughAHostLink) {
  TestMachine m;
  // The machine is closed first so the folder can be rearranged before it is opened again.
  m.Close();
  namespace fs = std::filesystem;
  const fs::path outside = fs::path(m.folder()) / "outside";
  fs::create_directories(outside / "run");
  fs::create_directories(outside / "locks");
  const char* kept[] = {"ui.txt", "run/changes", "hard.txt", "temp.txt"};
  for (const char* name : kept) {
    ASSERT_TRUE(WriteHostFileAtomic((outside / name).string(), "keep"));
  }
  const fs::path folder(m.folder());
  fs::create_symlink(outside / "ui.txt", folder / "log" / "ui.log");
  // Hard links too: a log, and the temporary file through which registry.ini is replaced.
  fs::create_hard_link(outside / "hard.txt", folder / "log" / "restarts.log");
  // The temporary file is named with this process's id, as the machine's own temporary file for
  // replacing registry.ini would be.
  fs::create_hard_link(outside / "temp.txt",
                       folder / ("registry.ini.tmp." + std::to_string(::getpid())));
  fs::remove_all(folder / "run");
  fs::create_directory_symlink(outside / "run", folder / "run");
  fs::remove_all(folder / "locks");
  fs::create_directory_symlink(outside / "locks", folder / "locks");
  // Opening a FIFO for writing blocks while it has no reader, so the AppendLog to frontends.log
  // must still complete.
  ASSERT_EQ(::mkfifo((folder / "log" / "frontends.log").c_str(), 0600), 0);  // nobody reads it
  m.Reopen();

  m->AppendLog("ui.log", "line");
  m->AppendLog("frontends.log", "line");
  m->AppendLog("restarts.log", "line");
  std::unique_ptr<RegistryKey> key;
  ASSERT_EQ(m->registry().CreateKey(m->registry().LocalMachine(), "SOFTWARE\\Test",
                                    regsam::kAllAccess, key),
            err::kSuccess);
  EXPECT_EQ(m->registry().SetValue(*key, "Name", "value"), err::kSuccess);
  std::unique_ptr<MachineLock> lock;
  // Taking a lock through a linked locks folder is refused with kAccessDenied.
  EXPECT_EQ(m->threads().TryMachineLock("engine", lock), err::kAccessDenied);
  ASSERT_EQ(WriteWholeFile(m->files(), "C:\\A.TXT", "a"), err::kSuccess);  // counted in run/

  for (const char* name : kept) {
    std::string text;
    ASSERT_TRUE(ReadHostFile((outside / name).string(), text));
    EXPECT_EQ(text, "keep") << name;
  }
  // No lock file reached the linked folder, and the ui.log link was left in place rather than
  // replaced.
  EXPECT_TRUE(fs::is_empty(outside / "locks"));
  EXPECT_TRUE(fs::is_symlink(folder / "log" / "ui.log"));
}

}  // namespace
}  // namespace plat::standin
