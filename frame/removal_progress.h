// The removal progress bar: every file a removal hands to deletion moves the bar of the open
// progress dialog (store/removal_dialog.h), on the thread that runs the dialog's work.
#pragma once

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// The open progress dialog when it belongs to the calling thread, else none. Only the thread
/// that runs a dialog's work moves its bar and sets its text: a removal on another thread (an
/// enumeration finishing a folder, say) must not send messages to a dialog that is busy.
plat::HWnd OwnProgressDialog(LibraryState& state);

/// Moves the bar of the open progress dialog to removedFiles x 100 / fileTotal percent (at most
/// 100) when that differs from the percentage last sent. Does nothing without an open dialog,
/// with a file total of 0, or on a thread other than the dialog's.
void UpdateRemovalProgress(LibraryState& state);

}  // namespace cfx
