// What a delete or a discard left behind: the library reports nothing of a folder it could not
// rename or remove (it logs it and goes on), so the front end looks at the drives afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/product_files.h"
#include "platform/machine.h"

namespace tolvane {

/// A checkpoint, the drives its folders were on, and the KB it took there.
struct CheckpointPlace {
  std::int32_t number = 0;
  std::uint32_t drives = 0;
  std::uint64_t kilobytes = 0;
};

/// A folder still there.
struct FolderLeft {
  std::int32_t number = 0;
  int drive = 0;
  std::string path;
};

/// The folders of the checkpoints still on the machine under one of the names: the folder
/// itself with one of `suffixes` ("" for the plain name, ".DEL", ".DIS", ".XXX").
std::vector<FolderLeft> FoldersLeft(plat::Machine& machine, const ProductFiles& product,
                                    const std::vector<CheckpointPlace>& checkpoints,
                                    const std::vector<const char*>& suffixes);

/// The numbers of the checkpoints of `places` without a folder in `left` (done), and with one
/// (not done), in their order.
struct Outcome {
  std::vector<std::int32_t> done;
  std::vector<std::int32_t> notDone;
  std::uint64_t kilobytesDone = 0;
};
Outcome OutcomeOf(const std::vector<CheckpointPlace>& places, const std::vector<FolderLeft>& left);

/// The lines that say what is left, one folder a line, then the lines the command added to the
/// error log (or that it added none).
std::string DescribeFoldersLeft(const std::vector<FolderLeft>& left, const ErrorLogLines& log);

}  // namespace tolvane
