// The command line as a script sees it: exit codes and messages for bad usage, help for every
// command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

TEST(Usage, BadUsageExitsWithTwoAndSaysWhatWasWrong) {
  TolvaneRunner tolvane;
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"frobnicate"}, "tolvane: unknown command \"frobnicate\""},
      {{"drives", "--bogus"}, "tolvane: unknown option \"--bogus\" for drives"},
      {{"--yes", "--no"}, "tolvane: --yes and --no cannot be given together"},
      {{"drives", "C:"}, "tolvane drives: takes no operands"},
      {{"machine", "init"}, "tolvane machine init: needs one PATH"},
      {{"machine", "init", "/tmp/x", "--clock", "1999-11-10"},
       "tolvane machine init: --clock \"1999-11-10\" is not a time of the form"},
      {{"machine", "init", "/tmp/x", "--timezone", "EST5EDT,J60,J300"},
       "tolvane machine init: --timezone \"EST5EDT,J60,J300\" is not a time-zone rule"},
  };
  for (const Case& c : cases) {
    RunResult result = tolvane.Run(c.arguments);
    EXPECT_EQ(result.code, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_EQ(result.out, "");
  }
}

TEST(Usage, EveryCommandHasItsHelp) {
  TolvaneRunner tolvane;
  RunResult overall = tolvane.Run({"--help"});
  EXPECT_EQ(overall.code, 0);
  EXPECT_THAT(overall.out, HasSubstr("usage: tolvane [OPTIONS] [COMMAND [ARGUMENTS]]"));
  EXPECT_THAT(overall.out, HasSubstr("Exit codes:"));
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"create"}, {"delete"}, {"discard"}, {"drives"}, {"machine", "init"}};
  for (std::vector<std::string> command : commands) {
    std::string name = command[0] + (command.size() > 1 ? " " + command[1] : "");
    EXPECT_THAT(overall.out, HasSubstr("  " + name + " ")) << name;
    command.push_back("--help");
    RunResult help = tolvane.Run(command);
    EXPECT_EQ(help.code, 0) << name;
    EXPECT_THAT(help.out, HasSubstr("usage: tolvane " + name)) << name;
  }
}

TEST(Usage, AMachineThatIsNotThereIsAFailure) {
  TolvaneRunner tolvane;
  RunResult result = tolvane.Run({"--machine", tolvane.folder() + "/none", "drives"});
  EXPECT_EQ(result.code, 1);
  EXPECT_THAT(result.err, HasSubstr("no machine in " + tolvane.folder() + "/none"));
  EXPECT_THAT(result.err, HasSubstr("tolvane machine init"));
}

}  // namespace
}  // namespace tolvane::test
