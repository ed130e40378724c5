/*
 * Runs ParseCommandLine over tables of argument vectors against a small fixed set of command
 * syntaxes, and checks either the parsed result (command, operands, machine, answer choice,
 * description) or the exact error text. The cases cover a two-word command ("machine init"), the
 * global options --machine, --yes and --no, per-command options given as a separate argument or
 * after "=", and "--" ending option parsing.
 */
#include "frontend/command_line.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The table lives in a function-local static so it stays alive for the whole test, since each
// parsed line refers back to one of its entries through a pointer.
const std::vector<CommandSyntax>& TestCommands() {
  static const std::vector<CommandSyntax> commands = {
      {"list", "", "", "", {}},
      {"create", "", "", "", {{"description", 'd', true}}},
      {"delete", "", "", "", {}},
      {"machine init", "", "", "", {{"clock", 0, true}}},
  };
  return commands;
}

TEST(CommandLine, ReadsCommandsOptionsAndOperands) {
  struct Case {
    std::vector<std::string> arguments;
    const char* command;  // null: none
    std::vector<std::string> operands;
    std::string machine;
    AnswerChoice answer;
    std::string description;
  };
  // The clock value in the "machine init" case is consumed by --clock and so does not appear among
  // the operands.
  const Case cases[] = {
      {{}, nullptr, {}, "", AnswerChoice::kAsk, ""},
      {{"list"}, "list", {}, "", AnswerChoice::kAsk, ""},
      {{"--machine", "/m", "list"}, "list", {}, "/m", AnswerChoice::kAsk, ""},
      {{"list", "--machine=/m", "-y"}, "list", {}, "/m", AnswerChoice::kYes, ""},
      {{"--no", "delete", "3", "4"}, "delete", {"3", "4"}, "", AnswerChoice::kNo, ""},
      // An option's value is taken whatever it looks like.
      {{"create", "-d", "--yes"}, "create", {}, "", AnswerChoice::kAsk, "--yes"},
      {{"create", "--description=Before the update"},
       "create",
       {},
       "",
       AnswerChoice::kAsk,
       "Before the update"},
      {{"machine", "init", "/tmp/m", "--clock", "1999-11-10 14:05:00"},
       "machine init",
       {"/tmp/m"},
       "",
       AnswerChoice::kAsk,
       ""},
      // After --, everything is an operand.
      {{"delete", "--", "-5", "--yes"}, "delete", {"-5", "--yes"}, "", AnswerChoice::kAsk, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    auto line = ParseCommandLine(c.arguments, TestCommands(), error);
    ASSERT_TRUE(line) << error;
    // An empty argument list parses without error and leaves the command pointer null.
    if (c.command == nullptr) {
      EXPECT_EQ(line->command, nullptr);
    } else {
      ASSERT_NE(line->command, nullptr) << c.command;
      EXPECT_EQ(line->command->name, c.command);
    }
    EXPECT_EQ(line->operands, c.operands);
    // An absent --machine is read as "", which is what every case without it expects.
    EXPECT_EQ(line->machine.value_or(""), c.machine);
    EXPECT_EQ(line->answer, c.answer);
    // The description is looked up only when Has reports it, so cases without -d or --description
    // compare against "".
    EXPECT_EQ(line->Has("description") ? line->options.at("description") : "", c.description);
  }
}

TEST(CommandLine, NamesWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // "--description" before "create" is rejected without "for create", because it is not yet known
  // which command it belongs to.
  const Case cases[] = {
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"machine"}, "\"machine\" needs more: machine init"},
      {{"list", "--bogus"}, "unknown option \"--bogus\" for list"},
      {{"--description", "x", "create"}, "unknown option \"--description\""},
      {{"create", "-d"}, "option --description needs a value"},
      {{"--yes=1"}, "option --yes takes no value"},
      {{"--yes", "--no", "list"}, "--yes and --no cannot be given together"},
      {{"--machine"}, "option --machine needs a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.arguments, TestCommands(), error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace tolvane
