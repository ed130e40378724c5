// The pre-restore check: dialog 101, a progress window inside which every monitored drive is
// checked for file-system errors by the disk service (with ScanDisk offered for a drive in
// error), and then the checkpoints the restore needs are validated
// (restore/checkpoint_validation.h). Its end code is the result of the check.
#pragma once

#include <cstdint>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// Checks every monitored drive, A to Z, with the disk service, each over its share of the bar
/// of `dialog`: 0 when all are clean, -1000 when the user pressed Cancel, -1 when a drive stays
/// in error (the user gave up in dialog 112, or ScanDisk could not run). A drive in error is
/// logged as "ChkDsk error 2 on drive %c:." and checked again after each ScanDisk run.
std::int32_t CheckMonitoredDrives(LibraryState& state, plat::HWnd dialog);

/// Shows dialog 101 modally over the owner window; it checks the drives, then validates the way
/// from the current checkpoint to the validation target, and ends with the result: 0, -1000
/// when the user cancelled the disk check, the code of the check or the validation, or -1 when
/// the dialog cannot be shown.
std::int32_t CheckDrives(LibraryState& state);

}  // namespace cfx
