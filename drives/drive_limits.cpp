/*
 * Keeps each drive's minFree and maxUse in state.drives.driveLimits, indexed by drive index 0 to
 * 25, and mirrors every change into cpc.ini. ReadDriveLimits loads the whole table;
 * CFX_SetDriveLimits updates the table and the file together, and CFX_SetDefaultDriveLimits fills
 * the gaps through it.
 */
#include "drives/drive_limits.h"

#include <optional>
#include <string>
#include <string_view>

#include "drives/drive_params.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/text_format.h"

namespace cfx {

namespace {

std::string LimitKey(std::string_view prefix, DriveIndex drive) {
  std::string key(prefix);
  key += drive.letter();
  return key;
}

std::uint32_t ReadLimit(LibraryState& state, const std::string& key) {
  // The empty default tells a missing or empty key apart from one set to 0, which ReadIniInt alone
  // could not do.
  if (ReadIniString(state, key, "", 32).empty()) return kLimitUnset;
  // MB to KB: a value of "50" gives 51200.
  return static_cast<std::uint32_t>(ReadIniInt(state, key, 0)) * 1024u;
}

void WriteLimit(LibraryState& state, const std::string& key, std::uint32_t limitKB) {
  if (limitKB == kLimitUnset) {
    CFX_WriteIniString(state, kIniSection, key, std::nullopt);
  } else {
    // KB to MB rounds down: 51199 KB is written as 49, so a limit that is not a whole number of MB
    // comes back smaller after a reload.
    CFX_WriteIniString(state, kIniSection, key, Format("%u", limitKB / 1024));
  }
}

}  // namespace

std::int32_t ReadDriveLimits(LibraryState& state) {
  for (DriveIndex drive : kLetterDrives) {
    DriveLimitsEntry& entry = state.drives.driveLimits[static_cast<std::size_t>(drive.value())];
    entry.minFree = ReadLimit(state, LimitKey("minFree_", drive));
    entry.maxUse = ReadLimit(state, LimitKey("maxUse_", drive));
  }
  // Any value but 1, 0 included, turns the warning off.
  state.frame.discardWarning = ReadIniInt(state, "ConfirmDiscard", 1) == 1 ? 1 : 0;
  return 0;
}

std::int32_t CFX_GetDriveLimits(LibraryState& state, int drive, CFX_DriveLimits& limits) {
  if (!IsDriveIndex(drive)) return -1;
  const DriveLimitsEntry& entry = state.drives.driveLimits[static_cast<std::size_t>(drive)];
  limits.minFree = entry.minFree;
  limits.maxUse = entry.maxUse;
  return 0;
}

std::int32_t CFX_SetDriveLimits(LibraryState& state, int drive, const CFX_DriveLimits& limits) {
  if (!IsDriveIndex(drive)) return -1;
  DriveLimitsEntry& entry = state.drives.driveLimits[static_cast<std::size_t>(drive)];
  entry.minFree = limits.minFree;
  entry.maxUse = limits.maxUse;
  WriteLimit(state, LimitKey("minFree_", DriveIndex(drive)), limits.minFree);
  WriteLimit(state, LimitKey("maxUse_", DriveIndex(drive)), limits.maxUse);
  return 0;
}

void CFX_SetDefaultDriveLimits(LibraryState& state, std::uint32_t drives) {
  // The all-drives mask is left alone here rather than expanded to every letter.
  if (drives == kAllDrives) return;
  for (const DriveIndex index : DriveSet(drives).Letters()) {
    const int drive = index.value();
    CFX_DriveLimits limits{};
    CFX_GetDriveLimits(state, drive, limits);
    if (limits.minFree != kLimitUnset && limits.maxUse != kLimitUnset) continue;
    // A drive whose size cannot be had (missing, or a floppy drive without a disk) keeps no
    // checkpoint limit rather than a tenth of the "not available" figure.
    CFX_DriveParams params{};
    if (limits.maxUse == kLimitUnset && CFX_GetDriveParams(state, drive, params) == 0) {
      // A tenth of the size plus 1023 KB: a total of 1,000,000 KB gives 101023 KB, which is stored
      // in the ini as 98 MB.
      limits.maxUse = params.totalKB / 10 + 1023;
    }
    if (limits.minFree == kLimitUnset) limits.minFree = kDefaultMinFreeKB;
    CFX_SetDriveLimits(state, drive, limits);
  }
}

}  // namespace cfx
