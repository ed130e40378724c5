// The user interface on Windows is not there yet: every window, dialog and message box call
// fails as the system's calls fail when they cannot make or find a window (no window, 0, false;
// a dialog box gives -1). Message loops end at once: GetMessage reads as WM_QUIT.
#include "platform/ui.h"
#include "platform/win32/win32_machine.h"

namespace plat::win32 {

namespace {

// Holds no state and ignores every argument, so its results never change from call to call and
// callers go down their own failure paths.
class NoUi final : public Ui {
 public:
  bool RegisterClass(const WndClass&) override { return false; }
  HWnd CreateWindowEx(std::uint32_t, std::string_view, std::string_view, std::uint32_t, int, int,
                      int, int, HWnd, std::intptr_t, std::intptr_t) override {
    // Since no window is ever made, no handle from here is live, which is why IsWindow is false
    // and the parent, item and thread queries below return none or 0.
    return HWnd::kNone;
  }
  bool DestroyWindow(HWnd) override { return false; }
  bool IsWindow(HWnd) override { return false; }
  HWnd FindWindow(std::string_view, std::string_view) override { return HWnd::kNone; }
  HWnd GetParent(HWnd) override { return HWnd::kNone; }
  HWnd GetDlgItem(HWnd, int) override { return HWnd::kNone; }
  int GetDlgCtrlID(HWnd) override { return 0; }
  std::uint32_t GetWindowThreadId(HWnd) override { return 0; }
  bool SetWindowText(HWnd, std::string_view) override { return false; }
  // The buffer is left untouched, not even given a terminator, so a caller that shows it must have
  // set it first.
  int GetWindowText(HWnd, std::span<char>) override { return 0; }
  int GetWindowTextLength(HWnd) override { return 0; }
  bool SetDlgItemText(HWnd, int, std::string_view) override { return false; }
  std::uint32_t GetDlgItemText(HWnd, int, std::span<char>) override { return 0; }
  bool SetDlgItemInt(HWnd, int, std::uint32_t, bool) override { return false; }
  // The translated flag is never written and keeps the caller's value.
  std::uint32_t GetDlgItemInt(HWnd, int, bool*, bool) override { return 0; }
  bool CheckDlgButton(HWnd, int, std::uint32_t) override { return false; }
  std::uint32_t IsDlgButtonChecked(HWnd, int) override { return 0; }
  bool ShowWindow(HWnd, int) override { return false; }
  bool EnableWindow(HWnd, bool) override { return false; }
  bool IsWindowVisible(HWnd) override { return false; }
  bool IsWindowEnabled(HWnd) override { return false; }
  HWnd SetFocus(HWnd) override { return HWnd::kNone; }
  HWnd GetFocus() override { return HWnd::kNone; }
  bool UpdateWindow(HWnd) override { return false; }
  std::intptr_t GetWindowLongPtr(HWnd, int) override { return 0; }
  // 0 stands for the previous value, and nothing is stored.
  std::intptr_t SetWindowLongPtr(HWnd, int, std::intptr_t) override { return 0; }
  std::intptr_t GetClassLongPtr(HWnd, int) override { return 0; }
  std::intptr_t SetClassLongPtr(HWnd, int, std::intptr_t) override { return 0; }
  // The given procedure is never called, so no window procedure runs through here.
  std::intptr_t CallWindowProc(WndProc, HWnd, std::uint32_t, std::uintptr_t,
                               std::intptr_t) override {
    return 0;
  }
  std::intptr_t DefWindowProc(HWnd, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    return 0;
  }
  bool GetWindowRect(HWnd, Rect&) override { return false; }
  bool GetClientRect(HWnd, Rect&) override { return false; }
  bool SetWindowPos(HWnd, HWnd, int, int, int, int, std::uint32_t) override { return false; }
  bool MoveWindow(HWnd, int, int, int, int, bool) override { return false; }
  bool ScreenToClient(HWnd, Point&) override { return false; }
  bool ClientToScreen(HWnd, Point&) override { return false; }
  bool MapDialogRect(HWnd, Rect&) override { return false; }
  std::uint32_t GetDialogBaseUnits() override { return 0; }
  std::intptr_t SendMessage(HWnd, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    return 0;
  }
  std::intptr_t SendDlgItemMessage(HWnd, int, std::uint32_t, std::uintptr_t,
                                   std::intptr_t) override {
    return 0;
  }
  bool PostMessage(HWnd, std::uint32_t, std::uintptr_t, std::intptr_t) override { return false; }
  bool PostThreadMessage(std::uint32_t, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    return false;
  }
  // Nothing is queued; GetMessage already reports the quit on every call.
  void PostQuitMessage(int) override {}
  // A loop that runs while GetMessage returns nonzero ends before its first pass; the Msg is left
  // as the caller had it.
  int GetMessage(Msg&, HWnd, std::uint32_t, std::uint32_t) override { return 0; }
  // No message is ever waiting, so a Peek loop finds the queue empty each time.
  bool PeekMessage(Msg&, HWnd, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return false;
  }
  // Returns at once instead of blocking.
  bool WaitMessage() override { return false; }
  bool TranslateMessage(const Msg&) override { return false; }
  std::intptr_t DispatchMessage(const Msg&) override { return 0; }
  bool IsDialogMessage(HWnd, const Msg&) override { return false; }
  std::uint32_t GetMessagePos() override { return 0; }
  // A timer ID of 0 means none was made, so the timer procedure never runs.
  std::uintptr_t SetTimer(HWnd, std::uintptr_t, std::uint32_t, TimerProc) override { return 0; }
  bool KillTimer(HWnd, std::uintptr_t) override { return false; }
  // The dialog procedure is never called, so no code that handles the dialog's first message runs.
  std::intptr_t DialogBoxIndirectParam(const DialogTemplate&, HWnd, DlgProc,
                                       std::intptr_t) override {
    return -1;
  }
  HWnd CreateDialogIndirectParam(const DialogTemplate&, HWnd, DlgProc, std::intptr_t) override {
    return HWnd::kNone;
  }
  bool EndDialog(HWnd, std::intptr_t) override { return false; }
  // Button results start at 1, so 0 matches no button a caller tests for.
  int MessageBox(HWnd, std::string_view, std::string_view, std::uint32_t) override { return 0; }
  HCursor LoadCursor(std::uint32_t) override { return HCursor::kNone; }
  HCursor SetCursor(HCursor) override { return HCursor::kNone; }
  HCursor GetCursor() override { return HCursor::kNone; }
  // The Point is left as the caller gave it.
  bool GetCursorPos(Point&) override { return false; }
  bool SetCursorPos(int, int) override { return false; }
  bool MessageBeep(std::uint32_t) override { return false; }
  // Every metric reads as 0, so any size worked out from metrics comes out zero.
  int GetSystemMetrics(int) override { return 0; }
  HDc GetDC(HWnd) override { return HDc::kNone; }
  int ReleaseDC(HWnd, HDc) override { return 0; }
  int GetDeviceCaps(HDc, int) override { return 0; }
  // The Size is left unchanged.
  bool GetTextExtentPoint32(HDc, std::string_view, Size&) override { return false; }
  HImageList ImageListCreate(int, int, std::uint32_t, int, int) override {
    return HImageList::kNone;
  }
  int ImageListAddMasked(HImageList, const Bitmap&, ColorRef) override { return 0; }
  int ImageListGetImageCount(HImageList) override { return 0; }
  bool ImageListGetImage(HImageList, int, ImageListImage&) override { return false; }
  bool ImageListDestroy(HImageList) override { return false; }
};

}  // namespace

// Each call makes a new NoUi; with no state, every one behaves alike.
std::unique_ptr<Ui> MakeUi() {
  return std::make_unique<NoUi>();
}

}  // namespace plat::win32
