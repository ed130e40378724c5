// tolvane delete N...: deletes checkpoints, with those that depend on them, from every drive.
#include "frontend/ask.h"
#include "frontend/catalogue.h"
#include "frontend/checkpoint_table.h"
#include "frontend/commands.h"
#include "frontend/folders_left.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane delete N...\n"
    "\n"
    "Deletes the checkpoints numbered N from every drive, and with them the checkpoints that\n"
    "depend on them: every checkpoint taken after one of them on another line, and, for one\n"
    "that the current checkpoint was taken after, every older checkpoint of that line with\n"
    "what branches off it. Shows what will go and asks before deleting. The current\n"
    "checkpoint cannot be deleted.\n"
    "\n"
    "Like the product's own programs it holds the library's delete mutex meanwhile, and the\n"
    "machine's lock on its checkpoints: another tolvane changing them waits. A checkpoint\n"
    "whose folder is still on a drive afterwards is named, with the error log's lines, and\n"
    "the command fails.\n";

// Every operand is validated here, so DeleteMarked can dereference ParseCheckpointNumber's result
// without testing it.
std::string Check(const CommandLine& line) {
  if (line.operands.empty()) return "needs the numbers of the checkpoints to delete";
  for (const std::string& operand : line.operands) {
    if (!ParseCheckpointNumber(operand)) return "\"" + operand + "\" is not a checkpoint number";
  }
  return "";
}

/// Marks the chosen checkpoints, lets the library add their dependents, asks and deletes.
/// Runs with the delete mutex held.
int DeleteMarked(Session& session) {
  const CommandLine& line = session.line;
  std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  std::vector<CheckpointRecord*> chosen;
  for (const std::string& operand : line.operands) {
    const std::int32_t number = *ParseCheckpointNumber(operand);
    CheckpointRecord* record = FindByNumber(checkpoints, number);
    if (record == nullptr) {
      return Fail(line, kExitUsage, "there is no checkpoint " + operand + " (see: tolvane list)");
    }
    // A record was found, so the list is not empty and front() is valid; the head is the current
    // checkpoint.
    if (record == checkpoints.front()) {
      return Fail(line, kExitUsage,
                  "checkpoint " + operand +
                      " is the current checkpoint, which records the changes made since it was "
                      "taken; it cannot be deleted");
    }
    chosen.push_back(record);
  }
  // CFX_DELETE is set on the library's records, and CFX_QueryDelete works from those flags. The
  // flags read back after it show which dependents it added.
  for (CheckpointRecord* record : chosen) record->flags |= CPTF_DELETE;
  CFX_QueryDelete();

  // The list is re-read so the flags that CFX_QueryDelete set are seen.
  checkpoints = Checkpoints();
  std::vector<CheckpointRecord*> going, dependents;
  std::uint32_t drives = 0;
  for (CheckpointRecord* record : checkpoints) {
    // `going` holds both the chosen records and their dependents. `drives` is the union of their
    // drive sets, so the table shows every drive any of them uses.
    if ((record->flags & (CPTF_DELETE | CPTF_DELETE_DEPENDENT)) == 0) continue;
    going.push_back(record);
    drives |= record->driveSet;
    if ((record->flags & CPTF_DELETE) == 0) dependents.push_back(record);
  }
  Say("To delete from every drive:\n" + CheckpointTable(going, checkpoints, drives));

  const bool one = going.size() == 1;
  std::string question = Capitalised(CheckpointsNamed(going)) + (one ? " is" : " are") +
                         " to be deleted from every drive:\n\n" +
                         CheckpointLines(going, kQuestionLines) + "\n";
  if (!dependents.empty()) {
    // The number chosen is `going` minus the dependents; for example, 3 going with 2 dependents
    // means 1 chosen, so the text says "checkpoint".
    const bool oneChosen = going.size() - dependents.size() == 1;
    question += Capitalised(CheckpointsNamed(dependents)) +
                (dependents.size() == 1 ? " goes too: it" : " go too: they") +
                " cannot be kept without the " + (oneChosen ? "checkpoint" : "checkpoints") +
                " chosen.\n";
  }
  question += std::string("What ") + (one ? "it" : "they") +
              " recorded cannot be restored afterwards. Delete " + (one ? "it" : "them") + "?";
  if (!session.answers.CanAsk()) {
    // On both early returns the chosen records' CPTF_DELETE flag is cleared again before leaving.
    for (CheckpointRecord* record : chosen) record->flags &= ~CPTF_DELETE;
    return NobodyToAsk(line);
  }
  if (!AskYesNo(session.library.window(), question)) {
    for (CheckpointRecord* record : chosen) record->flags &= ~CPTF_DELETE;
    return Fail(line, kExitCancelled, "cancelled: nothing was deleted");
  }
  std::vector<CheckpointPlace> places;
  // Each going record's number and drives are saved before CFX_Delete; these are what the check
  // for leftover folders compares against.
  for (const CheckpointRecord* record : going) places.push_back({record->number, record->driveSet});
  // The error-log view is built before CFX_Delete runs.
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  CFX_Delete();

  // The library logs a folder it cannot rename or remove and goes on: what is still on the
  // drives, under any of the folder's names, was not deleted.
  const std::vector<FolderLeft> left =
      FoldersLeft(session.machine, session.product, places, {"", ".DEL", ".XXX", ".DIS"});
  // The outcome divides the saved places into those deleted and those with a folder left.
  const Outcome outcome = OutcomeOf(places, left);
  if (!outcome.done.empty()) Say("Deleted " + CheckpointsNamed(outcome.done) + ".\n");
  // Success only when no folder was found under any of the four names.
  if (left.empty()) return kExitSuccess;
  return Fail(line, kExitFailure,
              Capitalised(CheckpointsNamed(outcome.notDone)) +
                  (outcome.notDone.size() == 1 ? " was" : " were") +
                  " not deleted from every drive; where a folder stays, it stays listed:\n" +
                  DescribeFoldersLeft(left, log));
}

int Run(Session& session) {
  // The mutex is held for the whole of DeleteMarked and released whatever exit code it returns.
  CFX_GetDelChkptMutex(plat::kInfinite);
  const int code = DeleteMarked(session);
  CFX_RelDelChkptMutex();
  return code;
}

}  // namespace

// Because `changes` is true, the command runs under the machine-wide checkpoints lock as well as
// the library's delete mutex.
Command DeleteCommand() {
  Command command;
  command.syntax = {
      "delete", "delete N...", "delete checkpoints and those that depend on them", kHelp, {}};
  command.check = &Check;
  command.changes = true;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
