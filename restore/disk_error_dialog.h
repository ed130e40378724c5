// Dialog 112: the disk check found an error on a drive; the user runs ScanDisk or gives up.
#pragma once

#include <cstdint>
#include <string>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Shows dialog 112 modally over `owner` with `text`, its caption message 48 with the product
/// name. 1 for "Run ScanDisk", 0 for "Cancel", -1 when the dialog cannot be shown.
std::intptr_t ShowDiskErrorDialog(LibraryState& state, plat::HWnd owner, const std::string& text);

}  // namespace cfx
