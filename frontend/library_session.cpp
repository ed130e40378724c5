#include "frontend/library_session.h"

#include "cfx.h"

namespace tolvane {

LibrarySession::LibrarySession() : started_(CFX_Initialize(nullptr)) {
  if (window_.valid()) CFX_Initialize(window_.cfx());
}

LibrarySession::~LibrarySession() {
  window_.PumpMessages();
  CFX_Terminate();
}

}  // namespace tolvane
