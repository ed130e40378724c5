/*
 * Registers a window class and creates a zero-sized overlapped window without WS_VISIBLE, handing
 * `this` in as the creation parameter. The window procedure stores that pointer in the user-data
 * slot at WM_CREATE and reads it back for later messages. A checkpoints-changed notification then
 * raises a counter, and each WM_COMMAND queues its id. PumpMessages dispatches the calling
 * thread's waiting messages, which is how posted notifications reach these fields.
 */
#include "frontend/front_end_window.h"

#include "platform/machine.h"
#include "platform/ui.h"

namespace tolvane {

namespace {

constexpr const char* kClassName = "TolvaneCommandLine";

plat::Ui& TheUi() {
  return plat::CurrentMachine().ui();
}

}  // namespace

FrontEndWindow::FrontEndWindow(const char* title) {
  plat::Ui& ui = TheUi();
  plat::WndClass windowClass;
  windowClass.className = kClassName;
  windowClass.wndProc = &FrontEndWindow::Procedure;
  windowClass.cursor = ui.LoadCursor(plat::idc::kArrow);
  ui.RegisterClass(windowClass);  // false when this process registered it before: fine
  // The pointer handed in here is what Procedure saves at kCreate.
  window_ = ui.CreateWindowEx(0, kClassName, title, plat::ws::kOverlapped, 0, 0, 0, 0,
                              plat::HWnd::kNone, 0, reinterpret_cast<std::intptr_t>(this));
}

FrontEndWindow::~FrontEndWindow() {
  if (valid()) TheUi().DestroyWindow(window_);
}

CFX_HWND FrontEndWindow::cfx() const {
  // The handle passes through uintptr_t to become the library's handle type.
  return reinterpret_cast<CFX_HWND>(static_cast<std::uintptr_t>(window_));
}

void FrontEndWindow::PumpMessages() {
  plat::Ui& ui = TheUi();
  plat::Msg message;
  while (ui.PeekMessage(message, plat::HWnd::kNone, 0, 0, plat::pm::kRemove)) {
    ui.TranslateMessage(message);
    ui.DispatchMessage(message);
  }
}

std::intptr_t FrontEndWindow::Procedure(plat::HWnd window, std::uint32_t message,
                                        std::uintptr_t wParam, std::intptr_t lParam) {
  plat::Ui& ui = TheUi();
  if (message == plat::wm::kCreate) {
    const auto* create = reinterpret_cast<const plat::CreateStruct*>(lParam);
    ui.SetWindowLongPtr(window, plat::gwlp::kUserData, create->createParams);
    return 0;
  }
  // Messages that come before kCreate find no pointer yet, so the null checks send them to
  // DefWindowProc.
  auto* self =
      reinterpret_cast<FrontEndWindow*>(ui.GetWindowLongPtr(window, plat::gwlp::kUserData));
  if (message == CFX_WM_CHECKPOINTS_CHANGED && self != nullptr) {
    ++self->changes_;
    return 0;
  }
  if (message == plat::wm::kCommand && self != nullptr) {
    // Only the low 16 bits of wParam are kept as the command id. For example, 0x00010065 is stored
    // as 0x65.
    self->commands_.push_back(static_cast<std::uint32_t>(wParam & 0xFFFF));
    return 0;
  }
  return ui.DefWindowProc(window, message, wParam, lParam);
}

}  // namespace tolvane
