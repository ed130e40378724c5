/*
 * Checks that a drive accepts a new file by creating a temporary file in its root and deleting it
 * again. Only the creation decides the result, so a file that cannot be deleted still reports 1.
 */
#include "frame/lifecycle/verify_write.h"

#include <memory>
#include <string>

#include "frame/drive_index.h"
#include "frame/folder_removal.h"
#include "platform/files.h"

namespace cfx {

std::int32_t CFX_VerifyWrite(LibraryState& state, std::uint32_t drive) {
  if (drive >= static_cast<std::uint32_t>(kDriveCount)) return 0;
  plat::Files& files = state.machine.files();
  std::string path;
  if (files.GetTempFileName(DriveIndex(static_cast<int>(drive)).root(), "CPC", 0, path) != 0) {
    return 0;
  }
  std::unique_ptr<plat::File> file;
  if (files.Open(path, plat::access::kWrite, plat::share::kNone, plat::Disposition::kCreateAlways,
                 plat::attr::kNormal, file) != 0) {
    return 0;
  }
  // The file is closed before it is deleted, since it was opened without sharing.
  file.reset();
  DeleteFileForced(state, path, 0);
  return 1;
}

}  // namespace cfx
