// The scripted user on Windows: answers the library's dialogs and message boxes from the same
// script as the stand-in's (docs/machine.md section 9), read from the file TOLVANE_UI_SCRIPT
// names, and writes the same kind of transcript to log\ui.log of the machine folder. Without
// TOLVANE_UI_SCRIPT nobody is scripted: the person at the screen answers.
//
// The user acts only when a modal box waits for input: a dialog's modal loop (the backend's own)
// asks it when it has no message to handle; a message box (the system's) is asked through a
// timer of the box, whose tick comes only when the box's loop has nothing else to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/windows_api.h"

namespace plat::win32 {

class WindowsUser {
 public:
  virtual ~WindowsUser() = default;

  /// The scripted user of this process; null when TOLVANE_UI_SCRIPT is not set. A script that
  /// cannot be read or has a bad line ends the process with exit code 70.
  static WindowsUser* Get();

  /// A dialog was shown (after wm::kInitDialog), or a message box was activated.
  virtual void DialogOpened(HWND box, int templateId, bool modal) = 0;
  virtual void MessageBoxOpened(HWND box, std::uint32_t type) = 0;
  /// It closes: a modal box with its end code, a modeless dialog without one. Called while the
  /// box still exists.
  virtual void Closed(HWND box, std::optional<std::intptr_t> result) = 0;
  /// The modal loop of `box` has no message. True when the user acted (the loop looks again at
  /// once); otherwise `waitMs` says how long the loop may wait for a message (nullopt: until
  /// one comes).
  virtual bool Idle(HWND box, std::optional<std::uint32_t>& waitMs) = 0;
  /// A progress bar of `box` moved to `position` during the box's own work.
  virtual void ProgressChanged(HWND box, int position) = 0;
  /// The private message a dialog takes from its queue to run input queued for it.
  virtual void RunQueuedInput(HWND box) = 0;
  /// A control's text or the box's title changed while the box is open.
  virtual void TextChanged(HWND window) = 0;
  virtual void Beep(std::uint32_t type) = 0;
};

/// Adds lines of script after those there (those of TOLVANE_UI_SCRIPT first): for this copy of
/// the backend at once, for the others (a DLL's) when they first need a user, through a script
/// file of the process's own in the machine folder's run folder, which TOLVANE_UI_SCRIPT then
/// names. False, with `error` naming the first bad line, when a line cannot be read.
bool AddScriptLines(std::string_view lines, std::string& error);
/// The lines of the script that no copy of the backend has used so far.
std::vector<std::string> UnusedScriptLines();

/// The message posted to a dialog when the scripted user queued input for it.
UINT QueuedInputMessage();

}  // namespace plat::win32
