// Someone in front of the machine: the scripted user, or the terminal user a front end brings.
// The desktop tells the user what opens and closes, asks it when a modal dialog or message box
// waits for input, and tells it when a progress bar moves.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace plat::standin {

/// What a user did when a box's modal loop had nothing to do.
struct IdleAnswer {
  /// It acted (sent the box input): the loop looks for messages again at once.
  bool acted = false;
  /// Otherwise the loop waits for a message, at most until this machine time (ms); nullopt:
  /// until a message comes (another thread of the user may post one).
  std::optional<std::uint64_t> wakeAtMs;
};

class UiUser {
 public:
  virtual ~UiUser() = default;
  /// A dialog (modal or modeless) or message box was shown; called on its thread.
  virtual void Opened(HWnd /*box*/) {}
  /// It closed (ended or destroyed); called on its thread while it still exists.
  virtual void Closed(HWnd /*box*/) {}
  /// The modal loop of `box`, running on the calling thread, has no message to handle. The
  /// user may act on the box (through UserHands) before returning.
  virtual IdleAnswer Idle(HWnd box) = 0;
  /// A progress bar of the dialog `box` was set to `position`, inside the dialog's own work.
  /// Input the user wants to give now goes through Desktop::QueueInput, so that it is handled
  /// when the thread next takes messages, as a click would be.
  virtual void ProgressChanged(HWnd /*box*/, HWnd /*bar*/, int /*position*/) {}
};

}  // namespace plat::standin
