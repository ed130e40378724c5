// Windows as front ends pass them through the C interface.
#pragma once

#include <cstdint>

#include "cfx.h"
#include "platform/types.h"

namespace cfx {

/// The machine's handle of a window a front end passed in; NULL is no window.
inline plat::HWnd ToHWnd(CFX_HWND window) {
  return static_cast<plat::HWnd>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace cfx
