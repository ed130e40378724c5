// The front end's own window: a hidden top-level window of the main thread, registered with
// the library as the owner of its dialogs and the receiver of its notifications.
#pragma once

#include <cstdint>
#include <vector>

#include "cfx.h"
#include "platform/types.h"

namespace tolvane {

class FrontEndWindow {
 public:
  /// The window's title, by which other programs of the machine could find it.
  static constexpr const char* kTitle = "Tolvane Command Line";

  /// Creates the window on the calling thread, titled `title` (kTitle, or the title of the
  /// product program the front end stands for); valid() tells whether it could be made.
  explicit FrontEndWindow(const char* title = kTitle);
  ~FrontEndWindow();
  FrontEndWindow(const FrontEndWindow&) = delete;
  FrontEndWindow& operator=(const FrontEndWindow&) = delete;

  bool valid() const { return window_ != plat::HWnd::kNone; }
  plat::HWnd handle() const { return window_; }
  /// The window as the library takes it.
  CFX_HWND cfx() const;

  /// Handles every message waiting for the calling thread.
  void PumpMessages();
  /// How many checkpoints-changed notifications the window has received.
  int changes() const { return changes_; }
  /// The command ids of the WM_COMMAND messages the window received, in order.
  const std::vector<std::uint32_t>& commands() const { return commands_; }

 private:
  static std::intptr_t Procedure(plat::HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam);

  plat::HWnd window_ = plat::HWnd::kNone;
  int changes_ = 0;
  std::vector<std::uint32_t> commands_;
};

}  // namespace tolvane
