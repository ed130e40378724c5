// The mouse of the desktop: where the cursor is, the cursor position each message carries (the
// position when it was posted), and the conversions between screen and client coordinates
// that a window needs to tell where a click fell.
#include "platform/standin/desktop.h"

namespace plat::standin {

bool Desktop::GetCursorPos(Point& point) {
  auto lock = Locked();
  point = state_->cursorPos;
  return true;
}

bool Desktop::SetCursorPos(int x, int y) {
  auto lock = Locked();
  state_->cursorPos = Point{x, y};
  return true;
}

std::uint32_t Desktop::GetMessagePos() {
  std::uint32_t me = Me();
  auto lock = Locked();
  auto queue = state_->queues.find(me);
  Point pos = queue == state_->queues.end() ? Point{} : queue->second.lastMessagePos;
  return MakeLong(static_cast<std::uint32_t>(pos.x), static_cast<std::uint32_t>(pos.y));
}

bool Desktop::ScreenToClient(HWnd window, Point& point) {
  auto lock = Locked();
  Window* w = Find(lock, window);
  if (w == nullptr) return false;
  Point origin = ScreenOrigin(lock, *w);
  point.x -= origin.x;
  point.y -= origin.y;
  return true;
}

bool Desktop::ClientToScreen(HWnd window, Point& point) {
  auto lock = Locked();
  Window* w = Find(lock, window);
  if (w == nullptr) return false;
  Point origin = ScreenOrigin(lock, *w);
  point.x += origin.x;
  point.y += origin.y;
  return true;
}

}  // namespace plat::standin
