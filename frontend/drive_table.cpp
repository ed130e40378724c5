#include "frontend/drive_table.h"

#include "cfx.h"
#include "frontend/printable.h"
#include "frontend/product_files.h"
#include "frontend/text_table.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

/// A limit as the library holds it, unless cpc.ini's value (`text`, in MB) is not one the
/// library can hold: a number that is not a plain count of MB, or one whose KB overflow 32
/// bits, reads as some other figure (wrapped, or a negative one as almost 4 TB).
std::string Limit(std::uint32_t kilobytes, const std::string& text) {
  bool plain = !text.empty() && text.size() <= 10;
  std::uint64_t megabytes = 0;
  for (char c : text) {
    plain = plain && c >= '0' && c <= '9';
    if (plain) megabytes = megabytes * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (!text.empty() && (!plain || megabytes * 1024 >= CFX_LIMIT_UNSET)) {
    return "bad value " + Printable(text);
  }
  return kilobytes == CFX_LIMIT_UNSET ? "not set" : HumanKB(kilobytes);
}

/// The text of a limit key in cpc.ini ("" when missing).
std::string LimitText(plat::Profiles& profiles, const std::string& cpcIni, const char* prefix,
                      int drive) {
  if (cpcIni.empty()) return {};
  return profiles.GetPrivateProfileString(
      "CPC", prefix + std::string(1, static_cast<char>('A' + drive)), "", 32, cpcIni);
}

}  // namespace

std::string DriveTable(plat::Machine& machine, const CheckpointSpace& space) {
  plat::Volumes& volumes = machine.volumes();
  plat::Profiles& profiles = machine.profiles();
  const std::string cpcIni = CpcIniPath();
  using Align = TextTable::Align;
  std::vector<TextTable::Column> columns = {
      {"Drive", Align::kLeft},      {"Label", Align::kLeft},        {"Size", Align::kRight},
      {"Free", Align::kRight},      {"Checkpoints", Align::kRight}, {"Limit", Align::kRight},
      {"Keep free", Align::kRight}, {"Monitored", Align::kLeft}};
  TextTable table(std::move(columns));

  const std::uint32_t drives = CFX_GetFixedDrives() | space.monitored;
  for (int drive = 0; drive < 26; ++drive) {
    if ((drives & (1u << drive)) == 0) continue;
    std::vector<std::string> row = {DriveName(drive)};
    plat::VolumeInformation info;
    row.push_back(volumes.GetVolumeInformation(DriveName(drive) + "\\", info) == plat::err::kSuccess
                      ? Printable(info.label)
                      : "");
    CFX_DriveParams params{};
    if (CFX_GetDriveParams(drive, &params) == 0) {
      row.push_back(HumanKB(params.totalKB));
      row.push_back(HumanKB(params.freeKB));
    } else {
      row.push_back("?");
      row.push_back("?");
    }
    const bool monitored = (space.monitored & (1u << drive)) != 0;
    row.push_back(monitored ? HumanKB(space.kilobytes[static_cast<std::size_t>(drive)]) : "-");
    CFX_DriveLimits limits{CFX_LIMIT_UNSET, CFX_LIMIT_UNSET};
    CFX_GetDriveLimits(drive, &limits);
    row.push_back(Limit(limits.maxUse, LimitText(profiles, cpcIni, "maxUse_", drive)));
    row.push_back(Limit(limits.minFree, LimitText(profiles, cpcIni, "minFree_", drive)));
    row.push_back(monitored ? "yes" : "no");
    table.AddRow(std::move(row));
  }
  return table.Render();
}

}  // namespace tolvane
