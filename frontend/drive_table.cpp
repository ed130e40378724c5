#include "frontend/drive_table.h"

#include "cfx.h"
#include "frontend/printable.h"
#include "frontend/text_table.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

std::string Limit(std::uint32_t kilobytes) {
  return kilobytes == CFX_LIMIT_UNSET ? "not set" : HumanKB(kilobytes);
}

}  // namespace

std::string DriveTable(plat::Volumes& volumes, const CheckpointSpace& space) {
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
    row.push_back(Limit(limits.maxUse));
    row.push_back(Limit(limits.minFree));
    row.push_back(monitored ? "yes" : "no");
    table.AddRow(std::move(row));
  }
  return table.Render();
}

}  // namespace tolvane
