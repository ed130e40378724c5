// The terminal in front of the machine, as the terminal user sees it: keys come in, pictures of
// boxes go out. The host's terminal is one (host_terminal.h); a test brings its own.
#pragma once

#include "platform/standin/box_picture.h"
#include "platform/standin/terminal_keys.h"

namespace plat::standin {

class Terminal {
 public:
  virtual ~Terminal() = default;
  /// Waits at most `timeoutMs` host milliseconds for a key (0: only looks); a key of kind
  /// kNone when none came, kClosed once the input has ended.
  virtual Key ReadKey(int timeoutMs) = 0;
  /// Shows the picture in place of what was shown. The first picture takes the screen over
  /// (keys one by one, no echo); a terminal redraws only what changed.
  virtual void Show(const Picture& picture) = 0;
  /// Gives the screen back as it was before the first picture; the next Show takes it again.
  virtual void Hide() = 0;
  /// Columns of the screen, for the widest picture.
  virtual int Width() = 0;
  /// Rows of the screen, for the tallest picture.
  virtual int Height() = 0;
};

}  // namespace plat::standin
