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

std::vector<std::int32_t> WithoutFolderLeft(const std::vector<CheckpointPlace>& places,
                                            const std::vector<FolderLeft>& left) {
  std::vector<std::int32_t> numbers;
  for (const CheckpointPlace& place : places) {
    if (std::none_of(left.begin(), left.end(),
                     [&](const FolderLeft& folder) { return folder.number == place.number; })) {
      numbers.push_back(place.number);
    }
  }
  return numbers;
}

std::string DescribeFoldersLeft(const std::vector<FolderLeft>& left, const ErrorLogLines& log) {
  std::string text;
  for (const FolderLeft& folder : left) {
    text +=
        "  checkpoint " + std::to_string(folder.number) + ": " + folder.path + " is still there\n";
  }
  const std::vector<std::string> lines = log.Added();
  if (lines.empty()) {
    text +=
        "The error log" + (log.path().empty() ? "" : " " + log.path()) + " says nothing of it.\n";
  } else {
    text += "The error log " + log.path() + " says:\n";
    for (const std::string& line : lines) text += "  " + Printable(line) + "\n";
  }
  return text;
}

}  // namespace tolvane
