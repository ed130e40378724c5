// tolvane create [-d DESCRIPTION]: takes a new checkpoint of the monitored drives.
#include <cstring>

#include "frontend/catalogue.h"
#include "frontend/commands.h"
#include "frontend/library_codes.h"
#include "frontend/new_checkpoint.h"
#include "frontend/printable.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane create [-d DESCRIPTION]\n"
    "\n"
    "Takes a new checkpoint of the monitored drives. Without -d the \"New Checkpoint\" dialog\n"
    "asks for its description.\n"
    "\n"
    "  -d, --description TEXT   the description: one line of UTF-8, at most 79 bytes\n"
    "\n"
    "Like the product's own programs it holds the library's new-checkpoint mutex and locks\n"
    "the monitored drives while the checkpoint is taken, and the machine's lock on its\n"
    "checkpoints: another tolvane changing them waits. When the engine refuses, a box offers\n"
    "Retry or Cancel. A drive where the checkpoint cannot be set up is named in a box; going\n"
    "on drops it from the monitored drives, and create names it. --yes never drops every\n"
    "monitored drive: create then fails and changes nothing.\n";

// The option is stored under its long name "description", whether -d or --description was typed.
std::string Check(const CommandLine& line) {
  if (!line.operands.empty()) {
    return "takes no operands (a description with blanks goes in quotes after -d)";
  }
  if (auto description = line.options.find("description"); description != line.options.end()) {
    return CheckDescription(description->second);
  }
  return "";
}

/// The monitored drives, as the catalogue tells them: the current checkpoint's.
std::uint32_t Monitored() {
  // Checkpoints re-reads the list on every call, so each use sees the catalogue as it is at that
  // moment.
  const std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  return SpaceOf(checkpoints).monitored;
}

// The script line comes from the monitored drives as they are when the library has started, before
// Run reads them again.
std::string FirstAnswers(Session& session) {
  return KeepSomeDriveLine(session, Monitored());
}

int Run(Session& session) {
  const CommandLine& line = session.line;
  // The catalogue is read before the new checkpoint joins it, as the product's programs do.
  const std::uint32_t monitored = Monitored();
  // With no monitored drive the command fails before anything is asked or taken, and suggests
  // monitoring the fixed drives.
  if (monitored == 0) {
    return Fail(line, kExitFailure,
                "no drive is monitored: a checkpoint would cover none. Turn monitoring on with: "
                "tolvane drives monitor " +
                    DriveList(CFX_GetFixedDrives()));
  }
  // An empty text means the recorded drives are fine; any other text says why no checkpoint is
  // taken.
  if (std::string wrong = CheckRecordedDrives(session.machine); !wrong.empty()) {
    return Fail(line, kExitFailure, "no checkpoint was taken: " + wrong);
  }

  std::string description;
  if (auto given = line.options.find("description"); given != line.options.end()) {
    description = given->second;
  } else {
    // The dialog needs someone to answer it; with no -d and nobody to ask, the command ends with a
    // usage error.
    if (!session.answers.CanAsk()) {
      return NobodyToAsk(line);
    }
    char typed[CFX_DESCRIPTION_SIZE] = {};
    const auto asked = CFX_GetDescription(typed);
    // The dialog returns 0 for cancel and 1 for text; any other value is reported through
    // DescribeCode.
    if (asked == 0) return Fail(line, kExitCancelled, "cancelled: no checkpoint was taken");
    if (asked != 1) {
      return Fail(line, kExitFailure,
                  "the New Checkpoint dialog could not be shown (CFX_GetDescription " +
                      DescribeCode(static_cast<std::int32_t>(asked)) + ")");
    }
    // The dialog keeps 79 bytes, which may end inside a character.
    description =
        std::string(WithoutCutCharacter(std::string_view(typed, strnlen(typed, sizeof typed))));
    // The typed text goes through the same CheckDescription as -d, but a failure here comes after
    // the dialog has been shown.
    if (std::string wrong = CheckDescription(description); !wrong.empty()) {
      return Fail(line, kExitUsage, "no checkpoint was taken: " + wrong);
    }
  }
  // The monitored set read before the checkpoint is the one passed along.
  return TakeCheckpoint(session, description, CFX_ALL_DRIVES, monitored);
}

}  // namespace

// Because `changes` is true, Run executes while the machine-wide checkpoints lock is held.
Command CreateCommand() {
  Command command;
  command.syntax = {
      "create", "create [-d TEXT]", "take a new checkpoint", kHelp, {{"description", 'd', true}}};
  command.check = &Check;
  command.changes = true;
  command.firstAnswers = &FirstAnswers;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
