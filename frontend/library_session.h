// One use of the library by the front end, from start to end: CFX_Initialize(0), the front
// end's window made and registered with CFX_Initialize, the international settings read with
// CFX_SetWinIniState, and CFX_Terminate last.
#pragma once

#include <cstdint>

#include "frontend/front_end_window.h"

namespace tolvane {

class LibrarySession {
 public:
  /// Starts the library on the current machine, registers the front end's window (titled
  /// `windowTitle`) and reads the machine's international settings.
  explicit LibrarySession(const char* windowTitle = FrontEndWindow::kTitle);
  /// End() unless it came already.
  ~LibrarySession();
  /// Handles the messages still waiting, then CFX_Terminate: the library's own work ends (a
  /// question it has open on its thread ends unanswered). Once; nothing of the library may be
  /// called afterwards.
  void End();
  LibrarySession(const LibrarySession&) = delete;
  LibrarySession& operator=(const LibrarySession&) = delete;

  /// CFX_Initialize(0)'s result: -1 when the engine reports no checkpoint.
  std::int32_t started() const { return started_; }
  FrontEndWindow& window() { return window_; }

 private:
  std::int32_t started_ = 0;
  bool ended_ = false;
  FrontEndWindow window_;
};

}  // namespace tolvane
