// The progress step of the pre-restore check: the disk service calls it back while it checks a
// drive, and the checkpoint validation calls it after each step. It moves the bar of the open
// progress dialog within the sub-range of the piece of work at hand, keeps the dialog alive and
// tells the work whether the user pressed Cancel.
#pragma once

#include <cstdint>

#include "frame/library_state.h"

namespace cfx {

/// Makes the bar positions `start` to `end` (0 to 100) the range of the next piece of work, with
/// nothing shown for it yet.
void SetCheckSubRange(LibraryState& state, std::int32_t start, std::int32_t end);

/// Moves the bar of the open progress dialog to start + (end - start) x percent / 100 when that
/// differs from the position last shown (and repaints the dialog), dispatches the messages
/// waiting for the thread, and returns true when the user pressed Cancel.
bool ReportCheckProgress(LibraryState& state, std::int32_t percent);

/// The same as the disk service's plain progress callback: the first value is ignored, the
/// result is non-zero to stop. It reports to the state of the disk check running on the calling
/// thread (CheckProgressScope), or else to the process's state.
std::int32_t ReportCheckProgress(std::int32_t value, std::int32_t percent);

/// While it lives, the plain ReportCheckProgress on this thread reports to `state`.
class CheckProgressScope {
 public:
  explicit CheckProgressScope(LibraryState& state);
  ~CheckProgressScope();
  CheckProgressScope(const CheckProgressScope&) = delete;
  CheckProgressScope& operator=(const CheckProgressScope&) = delete;

 private:
  LibraryState* previous_;
};

}  // namespace cfx
