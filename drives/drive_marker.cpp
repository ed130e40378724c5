#include "drives/drive_marker.h"

#include <memory>

#include "drives/drive_index.h"
#include "frame/error_log.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "store/folder_creation.h"

namespace cfx {

std::string DriveMarkerPath(int drive) {
  if (drive < 0 || drive >= kDriveCount) return {};
  const char letter = DriveLetter(drive);
  return Format("%c%s\\CPS\\%c.DRV", letter, kDefaultRoot + 1, letter);
}

plat::Error CreateDriveMarker(LibraryState& state, int drive) {
  const std::string path = DriveMarkerPath(drive);
  if (path.empty()) return plat::err::kInvalidParameter;
  if (const plat::Error error = CreateParentFolders(state, path)) return error;
  std::unique_ptr<plat::File> file;
  if (const plat::Error error =
          state.machine.files().Open(path, plat::access::kWrite, plat::share::kNone,
                                     plat::Disposition::kCreateAlways, plat::attr::kNormal, file)) {
    LogError(state, "Error creating file", path, error);
    return error;
  }
  return plat::err::kSuccess;
}

}  // namespace cfx
