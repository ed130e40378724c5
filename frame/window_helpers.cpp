/*
 * Small window routines on the plat::Ui they are given: draining the thread's message queue,
 * centring a window over another window or the screen, setting a window's class cursor, and
 * sending a command to a window found by its title. None of them keeps any state of its own.
 */
#include "frame/window_helpers.h"

namespace cfx {

void PumpMessages(plat::Ui& ui) {
  plat::Msg message;
  while (ui.PeekMessage(message, plat::HWnd::kNone, 0, 0, plat::pm::kRemove)) {
    if (message.message == plat::wm::kQuit) {
      // Posting the quit again with the same exit code lets the outer loop receive it and end as
      // it would have done.
      ui.PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    ui.TranslateMessage(message);
    ui.DispatchMessage(message);
  }
}

namespace {

// One axis: centred over the reference span, then pulled back onto the screen (the left or top
// edge wins when the window is larger than the screen).
int CenteredOnScreen(int referenceStart, int referenceLength, int length, int screenLength) {
  // For example, a 200-wide window over a 600-wide reference at 100 gets 100 + (600 - 200) / 2 =
  // 300.
  int position = referenceStart + (referenceLength - length) / 2;
  if (position < 0) return 0;
  if (position + length > screenLength) return screenLength - length;
  return position;
}

}  // namespace

void CenterWindowOver(plat::Ui& ui, plat::HWnd window, plat::HWnd reference) {
  plat::Rect rect;
  if (!ui.GetWindowRect(window, rect)) return;
  plat::HDc dc = ui.GetDC(window);
  const int screenWidth = ui.GetDeviceCaps(dc, plat::caps::kHorzRes);
  const int screenHeight = ui.GetDeviceCaps(dc, plat::caps::kVertRes);
  ui.ReleaseDC(window, dc);

  plat::Rect area{0, 0, screenWidth, screenHeight};
  if (reference != plat::HWnd::kNone) ui.GetWindowRect(reference, area);
  const int x = CenteredOnScreen(area.left, area.width(), rect.width(), screenWidth);
  const int y = CenteredOnScreen(area.top, area.height(), rect.height(), screenHeight);
  ui.SetWindowPos(window, plat::HWnd::kNone, x, y, 0, 0, plat::swp::kNoSize | plat::swp::kNoZOrder);
}

void SetWindowCursor(plat::Ui& ui, plat::HWnd window, plat::HCursor cursor) {
  ui.SetCursor(cursor);
  if (window != plat::HWnd::kNone) {
    // The class cursor is shared, so the change reaches every window of that class, not only
    // `window`.
    ui.SetClassLongPtr(window, plat::gclp::kHCursor, static_cast<std::intptr_t>(cursor));
  }
}

void SendCommandToWindow(plat::Ui& ui, std::string_view title, std::uint32_t command) {
  const plat::HWnd window = ui.FindWindow("", title);
  if (window != plat::HWnd::kNone) ui.SendMessage(window, plat::wm::kCommand, command, 0);
}

}  // namespace cfx
