// The stand-in machine's user interface: its desktop of windows, the threads' message queues,
// thread timers, dialogs and message boxes, and the user in front of it.
//
// Every piece of state here changes under the kernel's lock, so that message waits are kernel
// waits on the machine's clock (a timer ticks on the discrete clock; a modal loop waits for
// the earliest of its thread's timers). Window procedures always run without the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/list_view.h"
#include "platform/standin/image_list.h"
#include "platform/standin/list_view_data.h"
#include "platform/standin/ui_user.h"
#include "platform/ui.h"

namespace plat::standin {

class Machine;
class ScriptedUser;

/// What a window is, for the controls the desktop implements itself.
enum class WindowKind {
  kWindow,
  kDialog,
  kStatic,
  kButton,
  kEdit,
  kListBox,
  kProgress,
  kComboBox,
  kSpin,
  kListView,
  kForeign
};

struct WindowClassInfo {
  std::string name;
  WndProc proc = nullptr;
  HCursor cursor = HCursor::kNone;
  std::uint32_t style = 0;
  WindowKind kind = WindowKind::kWindow;
};

/// A dialog or message box, as the user and the log see it.
struct Box {
  HWnd dialog = HWnd::kNone;
  bool messageBox = false;
  int templateId = 0;        ///< dialogs
  std::uint32_t mbType = 0;  ///< message boxes
  bool modal = false;
  bool opened = false;             ///< shown and logged
  bool closed = false;             ///< its end logged
  std::atomic<bool> ended{false};  ///< EndDialog was called (from any thread)
  std::atomic<std::intptr_t> result{0};
  bool unscripted = false;  ///< got its cancel path because no line answered it
};

struct Window {
  HWnd handle = HWnd::kNone;
  std::shared_ptr<WindowClassInfo> windowClass;
  WindowKind kind = WindowKind::kWindow;
  std::uint32_t thread = 0;  ///< 0: a window of another program
  std::string text;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  HWnd parent = HWnd::kNone;  ///< parent of a child, owner of a top-level window
  std::intptr_t id = 0;
  Rect rect;  ///< screen coordinates (top-level) or parent client coordinates (child)
  WndProc proc = nullptr;
  std::intptr_t userData = 0;
  std::vector<HWnd> children;  ///< in creation order
  bool destroying = false;

  // Dialogs.
  DlgProc dlgProc = nullptr;
  std::intptr_t msgResult = 0;
  std::intptr_t dlgUser = 0;
  std::shared_ptr<Box> box;

  // Buttons.
  std::uint32_t check = 0;
  // Edits.
  std::size_t limit = 32767;
  std::string undoText;
  bool canUndo = false;
  std::size_t selStart = 0;
  std::size_t selEnd = 0;
  // List boxes and the list of a combo box (whose text is its selected entry).
  std::vector<std::string> items;
  int curSel = -1;
  int horizontalExtent = 0;
  // Progress bars, and spin buttons (their range's lower and upper ends, which may run
  // downwards).
  int rangeMin = 0;
  int rangeMax = 100;
  int pos = 0;
  int step = 10;
  // Spin buttons: the control whose number they set.
  HWnd buddy = HWnd::kNone;
  // List views.
  ListViewData listView;
};

class Desktop final : public plat::Ui {
 public:
  explicit Desktop(Machine& machine);
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  /// The desktop of the current machine (null when none is open). Control procedures, which
  /// are plain functions, find their desktop here.
  static Desktop* Current();

  Machine& machine() { return machine_; }

  /// The user in front of the machine; the scripted user unless another one was set.
  void SetUser(std::shared_ptr<UiUser> user);
  ScriptedUser& scriptedUser() { return *scripted_; }

  // ---- plat::Ui ----
  bool RegisterClass(const WndClass& windowClass) override;
  HWnd CreateWindowEx(std::uint32_t exStyle, std::string_view className,
                      std::string_view windowName, std::uint32_t style, int x, int y, int width,
                      int height, HWnd parent, std::intptr_t id,
                      std::intptr_t createParam) override;
  bool DestroyWindow(HWnd window) override;
  bool IsWindow(HWnd window) override;
  HWnd FindWindow(std::string_view className, std::string_view windowName) override;
  HWnd GetParent(HWnd window) override;
  HWnd GetDlgItem(HWnd dialog, int id) override;
  int GetDlgCtrlID(HWnd window) override;
  std::uint32_t GetWindowThreadId(HWnd window) override;

  bool SetWindowText(HWnd window, std::string_view text) override;
  int GetWindowText(HWnd window, std::span<char> buffer) override;
  int GetWindowTextLength(HWnd window) override;
  bool SetDlgItemText(HWnd dialog, int id, std::string_view text) override;
  std::uint32_t GetDlgItemText(HWnd dialog, int id, std::span<char> buffer) override;
  bool SetDlgItemInt(HWnd dialog, int id, std::uint32_t value, bool isSigned) override;
  std::uint32_t GetDlgItemInt(HWnd dialog, int id, bool* translated, bool isSigned) override;
  bool CheckDlgButton(HWnd dialog, int id, std::uint32_t check) override;
  std::uint32_t IsDlgButtonChecked(HWnd dialog, int id) override;

  bool ShowWindow(HWnd window, int command) override;
  bool EnableWindow(HWnd window, bool enable) override;
  bool IsWindowVisible(HWnd window) override;
  bool IsWindowEnabled(HWnd window) override;
  HWnd SetFocus(HWnd window) override;
  HWnd GetFocus() override;
  bool UpdateWindow(HWnd window) override;
  std::intptr_t GetWindowLongPtr(HWnd window, int index) override;
  std::intptr_t SetWindowLongPtr(HWnd window, int index, std::intptr_t value) override;
  std::intptr_t GetClassLongPtr(HWnd window, int index) override;
  std::intptr_t SetClassLongPtr(HWnd window, int index, std::intptr_t value) override;
  std::intptr_t CallWindowProc(WndProc procedure, HWnd window, std::uint32_t message,
                               std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t DefWindowProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;
  bool GetWindowRect(HWnd window, Rect& rect) override;
  bool GetClientRect(HWnd window, Rect& rect) override;
  bool SetWindowPos(HWnd window, HWnd insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags) override;
  bool MoveWindow(HWnd window, int x, int y, int width, int height, bool repaint) override;
  bool ScreenToClient(HWnd window, Point& point) override;
  bool ClientToScreen(HWnd window, Point& point) override;
  bool MapDialogRect(HWnd dialog, Rect& rect) override;
  std::uint32_t GetDialogBaseUnits() override;

  std::intptr_t SendMessage(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) override;
  std::intptr_t SendDlgItemMessage(HWnd dialog, int id, std::uint32_t message,
                                   std::uintptr_t wParam, std::intptr_t lParam) override;
  bool PostMessage(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam) override;
  bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override;
  void PostQuitMessage(int exitCode) override;
  int GetMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last) override;
  bool PeekMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last,
                   std::uint32_t removeFlags) override;
  bool WaitMessage() override;
  bool TranslateMessage(const Msg& message) override;
  std::intptr_t DispatchMessage(const Msg& message) override;
  bool IsDialogMessage(HWnd dialog, const Msg& message) override;
  std::uint32_t GetMessagePos() override;

  std::uintptr_t SetTimer(HWnd window, std::uintptr_t id, std::uint32_t elapseMs,
                          TimerProc procedure) override;
  bool KillTimer(HWnd window, std::uintptr_t id) override;

  std::intptr_t DialogBoxIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                       DlgProc procedure, std::intptr_t param) override;
  HWnd CreateDialogIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                 DlgProc procedure, std::intptr_t param) override;
  bool EndDialog(HWnd dialog, std::intptr_t result) override;
  int MessageBox(HWnd owner, std::string_view text, std::string_view caption,
                 std::uint32_t type) override;

  HCursor LoadCursor(std::uint32_t cursorId) override;
  HCursor SetCursor(HCursor cursor) override;
  HCursor GetCursor() override;
  bool GetCursorPos(Point& point) override;
  bool SetCursorPos(int x, int y) override;
  bool MessageBeep(std::uint32_t type) override;
  int GetSystemMetrics(int index) override;
  HDc GetDC(HWnd window) override;
  int ReleaseDC(HWnd window, HDc dc) override;
  int GetDeviceCaps(HDc dc, int index) override;
  bool GetTextExtentPoint32(HDc dc, std::string_view text, Size& size) override;

  HImageList ImageListCreate(int cx, int cy, std::uint32_t flags, int initial, int grow) override;
  int ImageListAddMasked(HImageList list, const Bitmap& bitmap, ColorRef maskColour) override;
  int ImageListGetImageCount(HImageList list) override;
  bool ImageListGetImage(HImageList list, int index, ImageListImage& image) override;
  bool ImageListDestroy(HImageList list) override;

  // ---- For the controls, the users and the log (the stand-in's own) ----

  /// Runs `work` with the window under the kernel's lock; false when the window is gone.
  bool WithWindow(HWnd window, const std::function<void(Window&)>& work);
  /// A copy of the window's state (null when it is gone), and of its children in order.
  std::shared_ptr<const Window> Snapshot(HWnd window);
  std::vector<std::shared_ptr<const Window>> Children(HWnd window);
  /// The dialog or message box a window is (or a control of it belongs to); null for none.
  std::shared_ptr<Box> BoxOf(HWnd window);
  /// The modeless dialogs open and shown, in the order they were made.
  std::vector<HWnd> ModelessWindows();
  /// Queues user input for the window's thread, run when that thread next takes messages.
  void QueueInput(HWnd window, std::function<void()> input);
  /// Machine time in milliseconds.
  std::uint64_t NowMs();
  /// Lets machine time pass for the calling thread (its messages are not taken meanwhile).
  void Sleep(std::uint32_t milliseconds);
  /// Appends lines to log/ui.log.
  void Log(std::string_view lines);
  /// Called by the controls when a text or a list changes (written to the log while the
  /// control's dialog is open) and when a progress bar moves (told to the user).
  void TextChanged(HWnd window);
  void ListItemAdded(HWnd list, std::string_view item);
  void ProgressMoved(HWnd bar, int position);
  /// The current cursor (for the log and tests).
  HCursor cursor();
  /// MessageBeep calls so far, in order.
  std::vector<std::uint32_t> beeps();

 private:
  struct SentMessage {
    HWnd window = HWnd::kNone;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::intptr_t result = 0;
    bool done = false;
  };
  struct ThreadQueue {
    std::deque<Msg> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<std::function<void()>> input;
    bool quit = false;
    int quitCode = 0;
    HWnd focus = HWnd::kNone;
    Point lastMessagePos;  ///< the cursor position of the message taken last
  };
  struct Timer {
    HWnd window = HWnd::kNone;
    std::uintptr_t id = 0;
    std::uint32_t thread = 0;
    std::uint32_t period = 0;
    std::uint64_t due = 0;
    TimerProc procedure = nullptr;
  };
  /// Everything guarded by the kernel's lock. Shared with the kernel's thread-end listener,
  /// which may outlive the desktop.
  struct State {
    std::map<HWnd, std::shared_ptr<Window>> windows;
    std::map<std::string, std::shared_ptr<WindowClassInfo>> classes;  ///< upper-case names
    std::map<std::uint32_t, ThreadQueue> queues;
    std::vector<Timer> timers;
    std::uint64_t timerVersion = 0;
    std::uintptr_t nextHandle = 0x10010;
    std::uintptr_t nextTimerId = 1;
    HCursor cursor = HCursor::kNone;
    Point cursorPos;  ///< screen coordinates
    std::vector<std::uint32_t> beeps;
    std::vector<HWnd> topLevelOrder;  ///< creation order, for FindWindow
    void ThreadEnded(std::uint32_t thread);
    void Erase(HWnd window);
  };
  using Lock = std::unique_lock<std::mutex>;

  Lock Locked();
  std::uint32_t Me();
  std::shared_ptr<UiUser> user();
  Window* Find(const Lock& lock, HWnd window);
  std::shared_ptr<Window> Shared(const Lock& lock, HWnd window);
  HWnd NewHandle(const Lock& lock);
  Point ScreenOrigin(const Lock& lock, const Window& window);
  std::intptr_t CallProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);
  std::intptr_t SendToForeign(HWnd window, std::uint32_t message, std::uintptr_t wParam);
  std::intptr_t SendToThread(std::uint32_t thread, HWnd window, std::uint32_t message,
                             std::uintptr_t wParam, std::intptr_t lParam);
  void HandleSentMessages(std::uint32_t me);
  void RunInput(std::uint32_t me);
  bool TakeMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last, bool remove);
  /// True when `target` is `filter` or a control of it (any window when filter is kNone).
  bool Targets(const Lock& lock, HWnd target, HWnd filter);
  bool HasInput(const Lock& lock, std::uint32_t me, HWnd filter, std::uint32_t first,
                std::uint32_t last);
  std::optional<std::uint64_t> NextTimerDue(const Lock& lock, std::uint32_t me);
  /// Waits until the calling thread has input (for the filter) or `until` passes; false when
  /// the machine is closing.
  bool WaitForInput(std::optional<std::uint64_t> until, HWnd filter, std::uint32_t first,
                    std::uint32_t last);
  void DestroyTree(HWnd window);
  bool SetShown(HWnd window, bool shown);

  // Dialogs (dialogs.cpp).
  HWnd CreateDialogWindow(const DialogTemplate& dialogTemplate, HWnd owner, DlgProc procedure,
                          std::intptr_t param, std::shared_ptr<Box> box);
  std::intptr_t RunModal(HWnd dialog, HWnd owner, const std::shared_ptr<Box>& box);
  void OpenBox(HWnd dialog);
  void CloseBox(HWnd dialog);
  static std::intptr_t DialogWindowProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam);
  static std::intptr_t MessageBoxProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam);

  Machine& machine_;
  std::shared_ptr<State> state_;
  std::mutex userMutex_;
  std::shared_ptr<ScriptedUser> scripted_;
  std::shared_ptr<UiUser> user_;
  ImageListTable imageLists_;
};

}  // namespace plat::standin
