// tolvane create [-d DESCRIPTION]: takes a new checkpoint of the monitored drives.
#include <cstring>

#include "frontend/catalogue.h"
#include "frontend/commands.h"
#include "frontend/library_codes.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane create [-d DESCRIPTION]\n"
    "\n"
    "Takes a new checkpoint of the monitored drives. Without -d the \"New Checkpoint\" dialog\n"
    "asks for its description.\n"
    "\n"
    "  -d, --description TEXT   the description, at most 79 characters\n"
    "\n"
    "Like the product's own programs it holds the library's new-checkpoint mutex and locks\n"
    "the monitored drives while the checkpoint is taken. When the engine refuses, a box offers\n"
    "Retry or Cancel.\n";

constexpr std::size_t kMaxDescription = CFX_DESCRIPTION_SIZE - 1;

std::string Check(const CommandLine& line) {
  if (!line.operands.empty()) {
    return "takes no operands (a description with blanks goes in quotes after -d)";
  }
  if (auto description = line.options.find("description"); description != line.options.end()) {
    const std::string& text = description->second;
    if (text.size() > kMaxDescription) {
      return "the description is " + std::to_string(text.size()) +
             " characters long; a checkpoint's description holds at most " +
             std::to_string(kMaxDescription);
    }
    for (char c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        return "the description holds a control character (a line break or a tab); it must be "
               "one line of text";
      }
    }
  }
  return "";
}

bool Asks(const CommandLine& line) {
  return !line.Has("description");
}

int Run(Session& session) {
  const CommandLine& line = session.line;
  // The catalogue is read before the new checkpoint joins it, as the product's programs do.
  Checkpoints();

  char description[CFX_DESCRIPTION_SIZE] = {};
  if (auto given = line.options.find("description"); given != line.options.end()) {
    std::memcpy(description, given->second.data(), given->second.size());
  } else {
    const auto asked = CFX_GetDescription(description);
    if (asked == 0) return Fail(line, kExitCancelled, "cancelled: no checkpoint was taken");
    if (asked != 1) {
      return Fail(line, kExitFailure,
                  "the New Checkpoint dialog could not be shown (CFX_GetDescription " +
                      DescribeCode(static_cast<std::int32_t>(asked)) + ")");
    }
  }

  CFX_GetNewChkptMutex(plat::kInfinite);
  const std::int32_t locked = CFX_LockDrives(CFX_ALL_DRIVES);
  std::int32_t result = locked;
  if (locked == 0) result = CFX_NewCheckpoint(description, CFX_ALL_DRIVES, 0, 0, 0);
  CFX_UnlockDrives(CFX_ALL_DRIVES);
  CFX_RelNewChkptMutex();

  if (locked != 0) {
    return Fail(line, kExitFailure,
                "the monitored drives cannot be locked: another program holds one of them "
                "(CFX_LockDrives " +
                    DescribeCode(locked) + ")");
  }
  if (session.answers.NobodyCouldAnswer()) {
    return Fail(
        line, kExitUsage,
        "the library asked a question and nobody could answer it: " + UserAnswers::NobodyMessage() +
            " (it was cancelled: CFX_NewCheckpoint " + DescribeCode(result) + ")");
  }
  if (result == CFX_E_CANCELLED) {
    return Fail(line, kExitCancelled, "cancelled: no checkpoint was taken");
  }
  if (result == -1) {
    return Fail(line, kExitFailure,
                "the checkpoint engine refused to take the checkpoint (CFX_NewCheckpoint -1)");
  }
  if (result != 0) {
    return Fail(line, kExitFailure,
                "no checkpoint was taken: CFX_NewCheckpoint " + DescribeCode(result));
  }
  const std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  if (!checkpoints.empty()) {
    const CheckpointRecord& made = *checkpoints.front();
    const std::string text(made.description, strnlen(made.description, sizeof made.description));
    Say("Created checkpoint " + std::to_string(made.number) + " (" + DriveList(made.driveSet) +
        (text.empty() ? "), without a description\n" : "): " + text + "\n"));
  }
  return kExitSuccess;
}

}  // namespace

Command CreateCommand() {
  Command command;
  command.syntax = {
      "create", "create [-d TEXT]", "take a new checkpoint", kHelp, {{"description", 'd', true}}};
  command.check = &Check;
  command.asks = &Asks;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
