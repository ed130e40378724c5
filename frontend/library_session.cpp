#include "frontend/library_session.h"

#include "cfx.h"

namespace tolvane {

LibrarySession::LibrarySession(const char* windowTitle)
    : started_(CFX_Initialize(nullptr)), window_(windowTitle) {
  if (window_.valid()) CFX_Initialize(window_.cfx());
  // Dates and times as the machine's WIN.INI asks, as the product's front ends set them up.
  CFX_SetWinIniState();
}

LibrarySession::~LibrarySession() {
  End();
}

void LibrarySession::End() {
  if (ended_) return;
  ended_ = true;
  window_.PumpMessages();
  CFX_Terminate();
}

}  // namespace tolvane
