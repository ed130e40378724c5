/*
 * Clears the limits of the given drives and adds the drives to the CleanDrives value in the ini,
 * so that their checkpoint folders are removed at the next start.
 */
#include "store/drives_to_clean.h"

#include <string>

#include "cfx.h"
#include "drives/drive_limits.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/text_format.h"

namespace cfx {
namespace {

/// CleanDrives is read into a buffer of 16 characters.
constexpr std::size_t kCleanDrivesSize = 16;

}  // namespace

void RecordDrivesToClean(LibraryState& state, DriveSet drives) {
  const CFX_DriveLimits unset{CFX_LIMIT_UNSET, CFX_LIMIT_UNSET};
  for (DriveIndex drive : drives) CFX_SetDriveLimits(state, drive.value(), unset);
  if (drives.empty()) return;
  const std::string recorded = ReadIniString(state, "CleanDrives", "", kCleanDrivesSize);
  // The new drives are OR-ed into what is already recorded. A value that does not read as hex
  // counts as 0. For example, 00000004 recorded plus bits 0x1 writes 00000005.
  const std::uint32_t pending = ReadHex(recorded).value_or(0) | drives.bits();
  CFX_WriteIniString(state, kIniSection, "CleanDrives", Format("%08X", pending));
}

}  // namespace cfx
