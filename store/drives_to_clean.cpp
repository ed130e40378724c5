#include "store/drives_to_clean.h"

#include <string>

#include "cfx.h"
#include "drives/drive_limits.h"
#include "frame/config_store.h"
#include "frame/text_format.h"

namespace cfx {
namespace {

/// CleanDrives is read into a buffer of 16 characters.
constexpr std::size_t kCleanDrivesSize = 16;

}  // namespace

void RecordDrivesToClean(LibraryState& state, std::uint32_t drives) {
  const CFX_DriveLimits unset{CFX_LIMIT_UNSET, CFX_LIMIT_UNSET};
  for (int drive = 0; drive < 32; ++drive) {
    if ((drives >> drive & 1) != 0) CFX_SetDriveLimits(state, drive, unset);
  }
  if (drives == 0) return;
  const std::string recorded = ReadIniString(state, "CleanDrives", "", kCleanDrivesSize);
  const std::uint32_t pending = ReadHex(recorded).value_or(0) | drives;
  CFX_WriteIniString(state, kIniSection, "CleanDrives", Format("%08X", pending));
}

}  // namespace cfx
