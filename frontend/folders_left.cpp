/*
 * Looks on the drives for the folders that a delete or discard left behind, splits the checkpoints
 * into done and not done by what it finds, and writes the report. A checkpoint can leave several
 * entries, one for each drive and suffix whose folder still exists.
 */
#include "frontend/folders_left.h"

#include <algorithm>

#include "frontend/printable.h"
#include "platform/files.h"

namespace tolvane {

std::vector<FolderLeft> FoldersLeft(plat::Machine& machine, const ProductFiles& product,
                                    const std::vector<CheckpointPlace>& checkpoints,
                                    const std::vector<const char*>& suffixes) {
  std::vector<FolderLeft> left;
  for (const CheckpointPlace& place : checkpoints) {
    // Bit n of place.drives selects drive n, for n from 0 to 25, and every suffix is tried on each
    // selected drive.
    for (int drive = 0; drive < 26; ++drive) {
      if ((place.drives & (1u << drive)) == 0) continue;
      for (const char* suffix : suffixes) {
        std::string path = product.CheckpointFolder(drive, place.number, suffix);
        if (plat::PathExists(machine.files(), path)) {
          left.push_back({place.number, drive, std::move(path)});
        }
      }
    }
  }
  return left;
}

Outcome OutcomeOf(const std::vector<CheckpointPlace>& places, const std::vector<FolderLeft>& left) {
  Outcome outcome;
  for (const CheckpointPlace& place : places) {
    // Any folder left makes the checkpoint not done, and its KB are not counted. For example,
    // checkpoints 4 (100 KB) and 5 (200 KB) with a folder of 5 still there give done {4}, notDone
    // {5} and kilobytesDone 100.
    if (std::any_of(left.begin(), left.end(),
                    [&](const FolderLeft& folder) { return folder.number == place.number; })) {
      outcome.notDone.push_back(place.number);
    } else {
      outcome.done.push_back(place.number);
      outcome.kilobytesDone += place.kilobytes;
    }
  }
  return outcome;
}

std::string DescribeFoldersLeft(const std::vector<FolderLeft>& left, const ErrorLogLines& log) {
  std::string text;
  for (const FolderLeft& folder : left) {
    text += "  checkpoint " + std::to_string(folder.number) + ": " + Printable(folder.path) +
            " is still there\n";
  }
  const std::string said = log.Said();
  // When the log added nothing, the text says so and names the log's path if it is known.
  text += said.empty() ? "The error log" + (log.path().empty() ? "" : " " + Printable(log.path())) +
                             " says nothing of it."
                       : said;
  text += "\n";
  return text;
}

}  // namespace tolvane
