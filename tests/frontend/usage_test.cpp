// The command line as a script sees it: exit codes and messages for bad usage, help for every
// command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

TEST(Usage, BadUsageExitsWithTwoAndSaysWhatWasWrong) {
  // One runner without a machine serves every case. Each case must end with exit code 2, name its
  // fault on standard error and print nothing on standard output.
  TolvaneRunner tolvane;
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // Messages are matched as substrings, so some cases check only the part after the command
  // prefix. "4096GB" is 2^32 KB, one past what ParseSizeKB accepts.
  const Case cases[] = {
      {{"frobnicate"}, "tolvane: unknown command \"frobnicate\""},
      {{"drives", "--bogus"}, "tolvane: unknown option \"--bogus\" for drives"},
      {{"--yes", "--no"}, "tolvane: --yes and --no cannot be given together"},
      {{"drives", "C:"}, "tolvane drives: takes no operands"},
      {{"--machine", "", "list"}, "tolvane: option --machine needs a folder"},
      {{"drives", "monitor"}, "tolvane drives monitor: needs the drives to monitor"},
      {{"drives", "monitor", "C:", "CD"}, "tolvane drives monitor: \"CD\" is not a drive"},
      {{"discard", "C:", "4096GB"}, "\"4096GB\" is more than the library counts: at most"},
      {{"machine", "init"}, "tolvane machine init: needs one PATH"},
      {{"machine", "init", "/tmp/x", "--clock", "1999-11-10"},
       "tolvane machine init: --clock \"1999-11-10\" is not a time of the form"},
      {{"machine", "init", "/tmp/x", "--timezone", "EST5EDT,J60,J300"},
       "tolvane machine init: --timezone \"EST5EDT,J60,J300\" is not a time-zone rule"},
      {{"schedule", "set", "mon"}, "tolvane schedule set: needs the DAYS and at least one TIME"},
      {{"schedule", "set", "mon,funday", "09:00"}, "\"funday\" is not a day"},
      {{"schedule", "set", "mo", "09:00"}, "\"mo\" is not a day"},
      {{"schedule", "set", "daily", "24:00"}, "\"24:00\" is not a time of the form HH:MM"},
      {{"schedule", "set", "daily", "9:5"}, "\"9:5\" is not a time of the form HH:MM"},
      {{"schedule", "off", "now"}, "tolvane schedule off: takes no operands"},
      {{"exclude", "add"}, "tolvane exclude add: needs at least one PATH"},
      {{"exclude", "add", "My Music"}, "\"My Music\" is not a directory with its drive"},
      {{"exclude", "remove", "C:\\"}, "\"C:\\\" is not a directory with its drive"},
      {{"restore"}, "tolvane restore: needs the number of the checkpoint to restore to"},
      {{"restore", "0"}, "tolvane restore: \"0\" is not a checkpoint number"},
      {{"restore", "1", "--verify=yes"}, "tolvane: option --verify takes no value"},
      {{"machine", "insert"}, "tolvane machine insert: needs one DRIVE"},
      {{"machine", "eject", "A:", "B:"}, "tolvane machine eject: needs one DRIVE"},
      {{"machine", "eject", "AB"}, "tolvane machine eject: \"AB\" is not a drive"},
      {{"bootdisk", "now"}, "tolvane bootdisk: takes no operands"},
      {{"install", "C:"}, "tolvane install: takes no operands"},
  };
  for (const Case& c : cases) {
    // Run adds no --machine, so only the arguments listed here reach the program.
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
  const std::vector<std::vector<std::string>> commands = {{"list"},
                                                          {"create"},
                                                          {"delete"},
                                                          {"discard"},
                                                          {"drives"},
                                                          {"drives", "monitor"},
                                                          {"schedule"},
                                                          {"schedule", "set"},
                                                          {"schedule", "off"},
                                                          {"limits"},
                                                          {"limits", "show"},
                                                          {"exclude"},
                                                          {"exclude", "add"},
                                                          {"exclude", "remove"},
                                                          {"restore"},
                                                          {"bootdisk"},
                                                          {"bootdisk", "remind"},
                                                          {"install"},
                                                          {"uninstall"},
                                                          {"machine", "init"},
                                                          {"machine", "insert"},
                                                          {"machine", "eject"},
                                                          {"machine", "restart"},
                                                          {"dos"}};
  // The command is taken by value so that appending --help leaves the list itself unchanged.
  for (std::vector<std::string> command : commands) {
    // Joins at most the first two words, so {"drives", "monitor"} gives "drives monitor", the form
    // both help texts use.
    std::string name = command[0] + (command.size() > 1 ? " " + command[1] : "");
    // The two leading spaces and the trailing one require the name to start an entry in the
    // overall listing, not appear inside other text.
    EXPECT_THAT(overall.out, HasSubstr("  " + name + " ")) << name;
    command.push_back("--help");
    RunResult help = tolvane.Run(command);
    EXPECT_EQ(help.code, 0) << name;
    EXPECT_THAT(help.out, HasSubstr("usage: tolvane " + name)) << name;
  }
}

TEST(Usage, AMachineThatIsNotThereOrCannotBeReadIsAFailureThatSaysWhy) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  const std::string none = tolvane.folder() + "/none";
  const std::string file = tolvane.folder() + "/file";
  // The relative name "../file" resolves from the machine folder to <folder>/file, the plain file
  // that the notFolder run points --machine at.
  tolvane.WriteMachineFile("../file", "not a folder");
  // A machine folder that does not exist is a failure with exit code 1. Its message points to
  // tolvane machine init, while the not-a-folder failure below must not.
  RunResult missing = tolvane.Run({"--machine", none, "drives"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_THAT(missing.err, HasSubstr("no machine in " + none));
  EXPECT_THAT(missing.err, HasSubstr("tolvane machine init"));
  RunResult notFolder = tolvane.Run({"--machine", file, "list"});
  EXPECT_EQ(notFolder.code, 1);
  EXPECT_THAT(notFolder.err, HasSubstr(file + " is not a folder"));
  EXPECT_THAT(notFolder.err, ::testing::Not(HasSubstr("machine init")));

  struct Case {
    const char* file;
    const char* text;  // null: a folder in the file's place, which cannot be read as one
    const char* message;
  };
  const Case cases[] = {
      {"machine.ini", "", "has no drive: its machine.ini describes none"},
      {"machine.ini", "\x01\x02 garbage \xFF\n[[[\nnot=a machine\n",
       "has no drive: its machine.ini describes none"},
      {"registry.ini", nullptr, "the machine's registry cannot be read"},
      // The machine's reason quotes the file, escape sequences and all: they stay visible.
      {"machine.ini", "[system]\nspeed=\x1B[31mfast\x9B\n",
       "speed=\\x1B[31mfast\xEF\xBF\xBD is not a valid value"},
  };
  // Each case gets a fresh runner and machine, so one broken file cannot affect the next. Both
  // list and drives must then fail with exit code 1 and must not report an empty machine.
  for (const Case& c : cases) {
    TolvaneRunner broken;
    broken.InitMachine();
    const std::string path = broken.machine() + "/" + c.file;
    if (c.text != nullptr) {
      broken.WriteMachineFile(c.file, c.text);
    } else {
      // With the file removed and a folder made at its path, reading it as a file fails.
      std::filesystem::remove(path);
      std::filesystem::create_directory(path);
    }
    for (const char* command : {"list", "drives"}) {
      RunResult result = broken.OnMachine({command});
      EXPECT_EQ(result.code, 1) << c.file << " " << command;
      EXPECT_THAT(result.err, HasSubstr(c.message)) << c.file;
      EXPECT_THAT(result.out, ::testing::Not(HasSubstr("No checkpoints."))) << c.file;
      // The file's ESC byte may reach standard error only in quoted form, never raw where a
      // terminal would act on it. The lone byte 0x9B, not valid UTF-8 alone, becomes the UTF-8
      // replacement character.
      EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << c.file;
    }
  }
  // A folder that cannot be looked at (a link to itself) is no missing machine either.
  const std::string loop = tolvane.folder() + "/loop";
  // A symlink pointing at itself makes every lookup through it fail with too many levels of links.
  // That must be reported as an unreadable folder, not a missing machine.
  std::filesystem::create_directory_symlink(loop, loop);
  RunResult looped = tolvane.Run({"--machine", loop, "list"});
  EXPECT_EQ(looped.code, 1);
  EXPECT_THAT(looped.err, HasSubstr("the folder " + loop + " cannot be read"));
  EXPECT_THAT(looped.err, ::testing::Not(HasSubstr("machine init")));
  if (::geteuid() != 0) {  // a folder without permissions keeps out all but the superuser
    TolvaneRunner locked;
    locked.InitMachine();
    // The runner's destructor adds owner permissions back before deleting, so this locked folder
    // can still be removed.
    std::filesystem::permissions(locked.machine(), std::filesystem::perms::none);
    RunResult result = locked.OnMachine({"list"});
    EXPECT_EQ(result.code, 1);
    EXPECT_THAT(result.err, HasSubstr("cannot be read"));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("machine init")));
  }
}

TEST(Usage, ARelativeDataHomeIsIgnored) {
  TolvaneRunner tolvane;
  const std::string home = tolvane.folder() + "/home";
  // This environment list follows the runner's own XDG_DATA_HOME on the env line, so the relative
  // value replaces it. HOME then decides the fallback.
  RunResult result = tolvane.Run({"list"}, {}, {"XDG_DATA_HOME=relative/data", "HOME=" + home});
  EXPECT_EQ(result.code, 0) << result.err;
  // Under the XDG base directory rules a relative XDG_DATA_HOME is ignored. The data folder then
  // falls back to $HOME/.local/share.
  EXPECT_THAT(result.err,
              HasSubstr("made the demo machine in " + home + "/.local/share/tolvane/demo"));
  // This is checked against the test's own working directory, which the shell started by
  // std::system inherits.
  EXPECT_FALSE(std::filesystem::exists("relative/data"));
}

}  // namespace
}  // namespace tolvane::test
