// The machine's user interface: windows, messages, timers, dialogs and message boxes.
#pragma once

#include "platform/types.h"

namespace plat {

class Ui {
 public:
  virtual ~Ui() = default;
};

}  // namespace plat
