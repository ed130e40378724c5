/*
 * Keeps one modeless status window per library state, its handle in monitor.statusWindow, and
 * fills its list box with stamped lines. AddStatusLine writes to the list directly on the window's
 * own thread, creating the window first when none is open. From any other thread it queues the
 * line in pendingStatusLines under statusLinesMutex and posts kAddPendingLines, so the window's
 * thread drains the queue. StatusWindowProc keeps the state pointer in the dialog's user slot from
 * its init message on.
 */
#include "monitor/status_window.h"

#include <mutex>
#include <utility>
#include <vector>

#include "frame/text_format.h"
#include "frame/window_helpers.h"
#include "platform/machine.h"
#include "platform/threads.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

constexpr std::size_t kTitleSize = 100;
/// Posted to the window by a thread that handed it lines: add them.
constexpr std::uint32_t kAddPendingLines = plat::wm::kApp + 0x104;

/// Adds one line at the end of the window's list and widens the list's horizontal extent to it
/// when it is the widest so far.
void AddLineToList(plat::Ui& ui, plat::HWnd window, const std::string& line) {
  const plat::HWnd list = ui.GetDlgItem(window, status_dialog::kLines);
  ui.SendMessage(list, plat::lb::kAddString, 0, reinterpret_cast<std::intptr_t>(line.c_str()));
  plat::Size size;
  const plat::HDc dc = ui.GetDC(list);
  ui.GetTextExtentPoint32(dc, line, size);
  ui.ReleaseDC(list, dc);
  // The extent only grows: with an extent of 300, a 420-pixel line raises it to 420, and a later
  // 200-pixel line leaves it there.
  if (size.cx > ui.SendMessage(list, plat::lb::kGetHorizontalExtent, 0, 0)) {
    ui.SendMessage(list, plat::lb::kSetHorizontalExtent, static_cast<std::uintptr_t>(size.cx), 0);
  }
}

void AddPendingLines(LibraryState& state, plat::HWnd window) {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(state.monitor.statusLinesMutex);
    // Swapping takes the whole queue in one step, so the mutex is not held while the list is sent
    // messages.
    lines.swap(state.monitor.pendingStatusLines);
  }
  for (const std::string& line : lines) AddLineToList(state.machine.ui(), window, line);
}

void OnOpen(plat::Ui& ui, plat::HWnd window) {
  CenterWindowOver(ui, window, ui.GetParent(window));
  const std::string product(kProductName);
  ui.SetWindowText(window, FormatString(StringId::kStatusCaption, kTitleSize, product.c_str()));
  ui.SetWindowPos(window, plat::kHWndTopmost, 0, 0, 0, 0, plat::swp::kNoMove | plat::swp::kNoSize);
  ui.ShowWindow(window, plat::sw::kShow);
}

std::intptr_t StatusWindowProc(plat::HWnd window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(window, plat::dwlp::kUser, lParam);
    OnOpen(ui, window);
    return 1;
  }
  // A message that finds no state stored gets 0 and does nothing.
  auto* state = reinterpret_cast<LibraryState*>(ui.GetWindowLongPtr(window, plat::dwlp::kUser));
  if (state == nullptr) return 0;
  switch (message) {
    case kAddPendingLines:
      AddPendingLines(*state, window);
      return 1;
    case plat::wm::kCommand:
      // OK closes the window, and so does Escape; the next line opens a new one.
      if (plat::LoWord(wParam) == plat::id::kOk || plat::LoWord(wParam) == plat::id::kCancel) {
        ui.DestroyWindow(window);
        return 1;
      }
      return 0;
    case plat::wm::kDestroy: {
      plat::HWnd open = window;
      // Cleared only while it still names this window, so a newer window that was recorded already
      // keeps its handle.
      state->monitor.statusWindow.compare_exchange_strong(open, plat::HWnd::kNone);
      return 1;
    }
  }
  return 0;
}

}  // namespace

std::string StatusLineStamp(const plat::SystemTime& localTime) {
  // Hour 0 becomes 12 AM, hour 12 stays 12 PM, and hour 13 becomes 1 PM.
  const int hour = localTime.hour % 12 == 0 ? 12 : localTime.hour % 12;
  return Format("%d/%d/%02d", localTime.month, localTime.day, localTime.year % 100) +
         Format(" %d:%02d ", hour, localTime.minute) + (localTime.hour < 12 ? "AM" : "PM");
}

void AddStatusLine(LibraryState& state, std::string_view message) {
  plat::Ui& ui = state.machine.ui();
  MonitorState& monitor = state.monitor;
  const std::string line =
      StatusLineStamp(state.machine.clock().GetLocalTime()) + "   " + std::string(message);

  plat::HWnd window = monitor.statusWindow.load();
  // A handle that no longer names a window counts as closed, so a new window opens below.
  if (window != plat::HWnd::kNone && !ui.IsWindow(window)) window = plat::HWnd::kNone;
  // The line is handed over rather than added here, because the list belongs to the window's
  // thread.
  if (window != plat::HWnd::kNone &&
      ui.GetWindowThreadId(window) != state.machine.threads().GetCurrentThreadId()) {
    {
      std::lock_guard<std::mutex> lock(monitor.statusLinesMutex);
      monitor.pendingStatusLines.push_back(line);
    }
    ui.PostMessage(window, kAddPendingLines, 0, 0);
    return;
  }
  if (window == plat::HWnd::kNone) {
    window = ui.CreateDialogIndirectParam(StatusDialog(), plat::HWnd::kNone, &StatusWindowProc,
                                          reinterpret_cast<std::intptr_t>(&state));
    // When the window cannot be created, the line is dropped.
    if (window == plat::HWnd::kNone) return;
    monitor.statusWindow = window;
    // Lines handed to a window that closed before it took them.
    AddPendingLines(state, window);
  }
  AddLineToList(ui, window, line);
}

}  // namespace cfx
