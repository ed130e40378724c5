// tolvane discard DRIVE SIZE: discards the oldest checkpoints on one drive to free space there.
#include "frontend/ask.h"
#include "frontend/catalogue.h"
#include "frontend/checkpoint_table.h"
#include "frontend/commands.h"
#include "frontend/folders_left.h"
#include "frontend/library_codes.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane discard DRIVE SIZE [--include-current] [--ignore-keep-days]\n"
    "\n"
    "Frees SIZE on DRIVE (C, C: or C:\\) by discarding checkpoints there, oldest first and\n"
    "plain links of a chain before branches, as the library chooses them. A discarded\n"
    "checkpoint keeps its place in the list but loses what it recorded on that drive; one\n"
    "discarded on every drive where it is goes altogether. SIZE has its unit: KB, MB, GB or\n"
    "TB (512KB, 20MB, 1.5GB), at most 4294967295 KB. Shows what the library chose and asks\n"
    "before discarding.\n"
    "\n"
    "  --include-current    the current checkpoint may be discarded too, last of all\n"
    "  --ignore-keep-days   checkpoints younger than the days to keep them may go too\n"
    "\n"
    "Like the product's own programs it holds the library's delete mutex meanwhile, and the\n"
    "machine's lock on its checkpoints: another tolvane changing them waits. A checkpoint\n"
    "still whole on the drive afterwards is named, with the error log's lines, and the\n"
    "command fails.\n";

// An empty string means the operands are valid. The over-large test comes before the unit test, so
// a size such as 5TB gets the more precise message.
std::string Check(const CommandLine& line) {
  if (line.operands.size() != 2) return "needs a DRIVE and a SIZE (for example: C: 20MB)";
  if (!ParseDrive(line.operands[0])) return "\"" + line.operands[0] + "\" is not a drive";
  bool tooLarge = false;
  const auto size = ParseSizeKB(line.operands[1], &tooLarge);
  if (tooLarge) {
    return "\"" + line.operands[1] +
           "\" is more than the library counts: at most 4294967295 KB (just under 4 TB)";
  }
  if (!size) {
    return "\"" + line.operands[1] +
           "\" is not a size with its unit: KB, MB, GB or TB (for example 20MB)";
  }
  // A zero size parses without trouble, so it is refused here on its own.
  if (*size == 0) return "a SIZE of 0 frees nothing";
  return "";
}

/// Why the choice stopped short of the space asked: `enough` is what CFX_QueryDiscard said
/// (true when it stopped at a checkpoint younger than the days to keep them), `someChosen`
/// whether it chose anything.
std::string WhyNoMore(const CommandLine& line, bool enough, bool someChosen) {
  // When `enough` is true, the keep-days rule stopped the choice, so --ignore-keep-days is
  // suggested. Otherwise only the current checkpoint is left, and --include-current is named
  // unless it was already given.
  if (enough) {
    return std::string(someChosen ? "the others" : "the checkpoints there") +
           " are younger than the days to keep checkpoints (--ignore-keep-days lets them go)";
  }
  std::string why = someChosen ? "no other checkpoint there can be discarded"
                               : "no checkpoint there can be discarded";
  if (!line.Has("include-current")) why += " but the current one (--include-current)";
  return why;
}

/// Lets the library choose, shows the choice, asks and discards. Runs with the delete mutex
/// held.
int DiscardChosen(Session& session) {
  const CommandLine& line = session.line;
  // Check has already accepted both operands, so the parsed values are present.
  const int drive = *ParseDrive(line.operands[0]);
  const std::uint32_t needed = *ParseSizeKB(line.operands[1]);
  const std::string where = DriveName(drive);

  std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  // The monitored set comes from the records read before the query. Naming an unmonitored drive is
  // a usage error, not a failure.
  const std::uint32_t monitored = SpaceOf(checkpoints).monitored;
  if ((monitored & (1u << drive)) == 0) {
    return Fail(
        line, kExitUsage,
        where + " is not a monitored drive (the monitored ones: " + DriveList(monitored) + ")");
  }
  // CFX_QueryDiscard marks its choice on the records. The list is fetched again right after it, so
  // the CPTF_DISCARD flags read below reflect that choice.
  const bool enough = CFX_QueryDiscard(drive, needed, line.Has("include-current") ? 1 : 0,
                                       line.Has("ignore-keep-days") ? 1 : 0) != 0;
  checkpoints = Checkpoints();
  std::vector<CheckpointRecord*> chosen;
  std::uint64_t freed = 0;
  for (CheckpointRecord* record : checkpoints) {
    if ((record->flags & CPTF_DISCARD) == 0) continue;
    chosen.push_back(record);
    // Only positive space on this drive counts, summed in 64 bits; for example 300 KB and 700 KB
    // chosen on C: make 1000 KB freed.
    if (record->spaceKB[drive] > 0) freed += static_cast<std::uint64_t>(record->spaceKB[drive]);
  }
  if (chosen.empty()) {
    return Fail(line, kExitFailure,
                "nothing to discard on drive " + where + "; " + WhyNoMore(line, enough, false));
  }
  Say("To discard on drive " + where + "\n" + CheckpointTable(chosen, checkpoints, 1u << drive));
  const bool one = chosen.size() == 1;
  std::string question = Capitalised(CheckpointsNamed(chosen)) + (one ? " is" : " are") +
                         " to be discarded on drive " + where + ", which frees about " +
                         HumanKB(freed) + " there";
  // When the choice falls short, say 15 MB freed for 20 MB asked, the question names both figures,
  // and the reason is said before asking.
  if (freed < needed) question += " of the " + HumanKB(needed) + " asked";
  question += ":\n\n" + CheckpointLines(chosen, kQuestionLines) + "\nWhat " +
              (one ? "it" : "they") + " recorded on " + where +
              " cannot be restored afterwards. Discard " + (one ? "it" : "them") + "?";
  if (freed < needed) {
    Say("These free about " + HumanKB(freed) + " of the " + HumanKB(needed) +
        " asked: " + WhyNoMore(line, enough, true) + "\n");
  }
  // With nobody to answer, nothing is discarded.
  if (!session.answers.CanAsk()) {
    return NobodyToAsk(line);
  }
  if (!AskYesNo(session.library.window(), question)) {
    return Fail(line, kExitCancelled, "cancelled: nothing was discarded");
  }
  // Each place records only this drive's bit and its space there, with negative counts clamped to
  // 0, for OutcomeOf's totals.
  std::vector<CheckpointPlace> places;
  for (const CheckpointRecord* record : chosen) {
    const std::int32_t kilobytes = record->spaceKB[drive];
    places.push_back(
        {record->number, 1u << drive, kilobytes > 0 ? static_cast<std::uint64_t>(kilobytes) : 0});
  }
  // Built before CFX_Discard runs, from the session's start-of-run log position, so failures can
  // be reported with the log's lines.
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  CFX_Discard(drive);

  // A checkpoint is discarded on the drive when its folder there is neither under its own name
  // (the rename failed: its files are all there) nor half stripped (.DIS).
  const std::vector<FolderLeft> left =
      FoldersLeft(session.machine, session.product, places, {"", ".DIS"});
  const Outcome outcome = OutcomeOf(places, left);
  if (!outcome.done.empty()) {
    Say("Discarded " + CheckpointsNamed(outcome.done) + " on " + where + ", about " +
        HumanKB(outcome.kilobytesDone) + ".\n");
  }
  // Success requires that no folder is left. A partial run still names what was discarded above
  // and then fails.
  if (left.empty()) return kExitSuccess;
  return Fail(line, kExitFailure,
              Capitalised(CheckpointsNamed(outcome.notDone)) +
                  (outcome.notDone.size() == 1 ? " was" : " were") + " not discarded on " + where +
                  ":\n" + DescribeFoldersLeft(left, log));
}

int Run(Session& session) {
  // Waits without limit for the mutex and holds it through choosing, asking and discarding. It is
  // released whatever code DiscardChosen returns.
  CFX_GetDelChkptMutex(plat::kInfinite);
  const int code = DiscardChosen(session);
  CFX_RelDelChkptMutex();
  return code;
}

}  // namespace

Command DiscardCommand() {
  Command command;
  command.syntax = {"discard",
                    "discard DRIVE SIZE",
                    "discard old checkpoints on a drive to free SIZE there",
                    kHelp,
                    {{"include-current", 0, false}, {"ignore-keep-days", 0, false}}};
  command.check = &Check;
  command.changes = true;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
