// Window routines every dialog and long operation of the library uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/types.h"
#include "platform/ui.h"

namespace cfx {

/// Titles of the front ends' main windows, to which the library sends commands: the tray
/// program's and the Viewer's.
inline constexpr std::string_view kTrayWindowTitle = "Vendrel Tolvane";
inline constexpr std::string_view kViewerWindowTitle = "Vendrel Tolvane Checkpoint Viewer";

/// Takes every message waiting for the calling thread (any window, removing it), translates
/// and dispatches it, until none is left. Long operations call it between steps so that their
/// progress dialog repaints and its Cancel button works. A quit message (the thread is to end)
/// stops it and is posted again, so that the loops around it see it too: each dialog loop
/// ends its dialog, as the system's do.
void PumpMessages(plat::Ui& ui);

/// Moves `window`, without resizing it or changing its Z order, to the centre of `reference`'s
/// screen rectangle (the whole screen when there is none), kept on the screen.
void CenterWindowOver(plat::Ui& ui, plat::HWnd window, plat::HWnd reference);

/// Shows `cursor` now and makes it the class cursor of `window`'s class, so that the window
/// keeps showing it while the pointer moves over it; with no window, only shows it.
void SetWindowCursor(plat::Ui& ui, plat::HWnd window, plat::HCursor cursor);

/// Sends WM_COMMAND `command` (lParam 0) to the top-level window titled `title`, if there is
/// one, and waits until it is handled.
void SendCommandToWindow(plat::Ui& ui, std::string_view title, std::uint32_t command);

}  // namespace cfx
