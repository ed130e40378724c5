// The boot disk dialog (106), in which the user makes the Emergency Boot Disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Shows dialog 106 modally over `owner`, working with `installPath` (none: the library's own
/// install path), until the user leaves it: 1 when the disk was made and the user closed the
/// dialog with "Done", 0 when the user cancelled or gave up after an error, -1 when the dialog
/// cannot be shown. A made disk sets emergencyDiskCreated and deletes overInstall in cpc.ini.
std::int32_t CFX_CreateBootDisk(LibraryState& state, plat::HWnd owner,
                                std::optional<std::string_view> installPath);

}  // namespace cfx
