#include "platform/standin/machine.h"

#include <gtest/gtest.h>

#include "platform/standin/host_io.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

TEST(MachineTest, OpensAsTheCurrentMachineAndReadsItsDrives) {
  TestMachine m;
  EXPECT_EQ(CurrentStandin(), &m.machine());
  EXPECT_EQ(&plat::CurrentMachine(), &m.machine());
  const MachineConfig& config = m->config();
  EXPECT_EQ(config.system().platformId, 1u);
  EXPECT_EQ(config.system().build, 1998u);
  ASSERT_NE(config.drive('c'), nullptr);
  EXPECT_EQ(config.drive('C')->label, "SYSTEM");
  EXPECT_EQ(config.drive('D')->capacityKb, 1'000'000u);
  EXPECT_EQ(config.drive('E'), nullptr);
  EXPECT_EQ(m->kernel().mode(), ClockMode::kDiscrete);
}

TEST(MachineTest, OneMachinePerProcess) {
  TestMachine m;
  std::string error;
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
    EXPECT_FALSE(MachineConfig::Parse(c.ini, error).has_value()) << c.ini;
    EXPECT_NE(error.find(c.names), std::string::npos) << error;
  }
}

TEST(MachineTest, ConfigChangesPersistForTheNextProcess) {
  TestMachine m("[drive A]\ntype=removable\nmedia=1\n");
  EXPECT_TRUE(m->SetConfigValue("drive A", "media", "0"));
  EXPECT_FALSE(m->config().drive('A')->media);
  EXPECT_FALSE(m->SetConfigValue("drive A", "media", "maybe"));
  m.Reopen();
  EXPECT_FALSE(m->config().drive('A')->media);
}

TEST(MachineTest, LogsAppendLines) {
  TestMachine m;
  m->AppendLog("restarts.log", "one");
  m->AppendLog("restarts.log", "two");
  std::string text;
  ASSERT_TRUE(ReadHostFile(m.folder() + "/log/restarts.log", text));
  EXPECT_EQ(text, "one\ntwo\n");
}

}  // namespace
}  // namespace plat::standin
