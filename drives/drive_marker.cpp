/*
 * Builds a drive's marker path from its letter and kDefaultRoot, leaving out the default root's
 * own letter. It then creates the parent folders and an empty file at that path, stopping at the
 * first step that fails.
 */
#include "drives/drive_marker.h"

#include "frame/drive_index.h"
#include "frame/file_creation.h"
#include "frame/folder_creation.h"
#include "frame/text_format.h"

namespace cfx {

std::string DriveMarkerPath(DriveIndex drive) {
  if (!drive.HasLetter()) return {};
  const char letter = drive.letter();
  return Format("%c%s\\CPS\\%c.DRV", letter, kDefaultRoot + 1, letter);
}

plat::Error CreateDriveMarker(LibraryState& state, DriveIndex drive) {
  const std::string path = DriveMarkerPath(drive);
  if (path.empty()) return plat::err::kInvalidParameter;
  if (const plat::Error error = CreateParentFolders(state, path)) return error;
  return CreateEmptyFile(state, path, "Error creating file");
}

}  // namespace cfx
