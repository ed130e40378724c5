// The machine's user interface: windows, messages, timers, dialogs and message boxes, shaped
// like the windowing system the library was written against, so that its dialog code reads
// like the dialog procedures of that system.
//
// Windows belong to the thread that created them; each thread has its own message queue.
// Window and dialog procedures are plain functions; they reach the user interface through
// CurrentMachine().ui() and their own data through the creation parameter, kept with
// SetWindowLongPtr(dwlp::kUser or gwlp::kUserData). Message numbers and flags are in
// platform/ui_messages.h. Coordinates are pixels; dialog templates are in dialog units, where
// the dialog base unit is 8 by 16 pixels (one horizontal unit is 2 pixels, one vertical unit
// 2 pixels).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exported.h"
#include "platform/types.h"
#include "platform/ui_messages.h"

namespace plat {

/// WNDPROC and DLGPROC: (window, message, wParam, lParam). A dialog procedure returns
/// non-zero when it handled the message (and, for wm::kInitDialog, to get the default focus).
using WndProc = std::intptr_t (*)(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);
using DlgProc = WndProc;
/// TIMERPROC: (window or none, wm::kTimer, timer id, tick count).
using TimerProc = void (*)(HWnd window, std::uint32_t message, std::uintptr_t timerId,
                           std::uint32_t time);

/// Cursor handle (HCURSOR); kNone is no cursor.
enum class HCursor : std::uintptr_t { kNone = 0 };
/// Device context handle (HDC) of a window, from GetDC.
enum class HDc : std::uintptr_t { kNone = 0 };
/// Handle of an image list (HIMAGELIST); kNone is none. Image lists, bitmaps and the list view
/// control are in platform/list_view.h.
enum class HImageList : std::uintptr_t { kNone = 0 };
/// COLORREF: 0x00BBGGRR.
using ColorRef = std::uint32_t;
struct Bitmap;
struct ImageListImage;

/// HWND_TOPMOST and HWND_NOTOPMOST, for SetWindowPos.
inline constexpr HWnd kHWndTopmost = static_cast<HWnd>(~std::uintptr_t{0});
inline constexpr HWnd kHWndNoTopmost = static_cast<HWnd>(~std::uintptr_t{1});

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

/// RECT: right and bottom lie just outside the rectangle.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

/// MSG: a message taken from a thread's queue.
struct Msg {
  HWnd hwnd = HWnd::kNone;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;  ///< tick count when it was posted
  Point pt;
};

/// WNDCLASS: a window class a program registers before creating windows of it.
struct WndClass {
  std::string className;
  WndProc wndProc = nullptr;
  HCursor cursor = HCursor::kNone;
  std::uint32_t style = 0;
};

/// CREATESTRUCT: what wm::kCreate's lParam points to.
struct CreateStruct {
  std::intptr_t createParams = 0;
  HWnd parent = HWnd::kNone;
  std::intptr_t id = 0;
  std::int32_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::string_view name;
  std::string_view className;
};

/// One control of a dialog template: its class (wc::kButton, wc::kEdit, ...), id, text,
/// rectangle in dialog units and styles. ws::kChild is implied; like a resource script, a
/// control is visible unless `hidden`.
struct DialogItemTemplate {
  std::string className;
  int id = id::kStatic;
  std::string text;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  bool hidden = false;  ///< NOT WS_VISIBLE
};

/// A dialog template (DLGTEMPLATE with its items): id, styles, position and size in dialog
/// units, title and controls. The library's templates are in resources/.
struct DialogTemplate {
  int id = 0;
  std::uint32_t style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string title;
  std::vector<DialogItemTemplate> items;
};

class TV_PLATFORM_API Ui {
 public:
  virtual ~Ui() = default;

  // ---- Window classes and windows ----

  /// RegisterClass: false when a class of that name (compared without regard to case) exists.
  virtual bool RegisterClass(const WndClass& windowClass) = 0;
  /// CreateWindowEx: creates a window of the calling thread and sends it wm::kCreate (lParam:
  /// a CreateStruct*). A child (ws::kChild) is placed in its parent's client area and has
  /// `id` as its control id; a top-level window has `parent` as its owner. kNone when the
  /// class does not exist or wm::kCreate returned -1.
  virtual HWnd CreateWindowEx(std::uint32_t exStyle, std::string_view className,
                              std::string_view windowName, std::uint32_t style, int x, int y,
                              int width, int height, HWnd parent, std::intptr_t id,
                              std::intptr_t createParam) = 0;
  /// Sends wm::kDestroy to the window and its children, then destroys them. A window of
  /// another thread cannot be destroyed (false).
  virtual bool DestroyWindow(HWnd window) = 0;
  virtual bool IsWindow(HWnd window) = 0;
  /// FindWindow: a top-level window by class (empty: any) and title (exact): this process's
  /// windows first, then the windows of other programs listed in machine.ini.
  virtual HWnd FindWindow(std::string_view className, std::string_view windowName) = 0;
  /// The parent of a child window, the owner of a top-level one.
  virtual HWnd GetParent(HWnd window) = 0;
  virtual HWnd GetDlgItem(HWnd dialog, int id) = 0;
  virtual int GetDlgCtrlID(HWnd window) = 0;
  /// The id of the thread that created the window; 0 for none.
  virtual std::uint32_t GetWindowThreadId(HWnd window) = 0;

  // ---- Text ----

  /// Sends wm::kSetText (so a control reacts as to its own text being set).
  virtual bool SetWindowText(HWnd window, std::string_view text) = 0;
  /// Copies at most buffer.size() - 1 characters and a NUL; returns the characters copied.
  virtual int GetWindowText(HWnd window, std::span<char> buffer) = 0;
  virtual int GetWindowTextLength(HWnd window) = 0;
  virtual bool SetDlgItemText(HWnd dialog, int id, std::string_view text) = 0;
  virtual std::uint32_t GetDlgItemText(HWnd dialog, int id, std::span<char> buffer) = 0;
  virtual bool SetDlgItemInt(HWnd dialog, int id, std::uint32_t value, bool isSigned) = 0;
  /// The control's text read as a decimal number; `translated` (may be null) tells whether it
  /// was one.
  virtual std::uint32_t GetDlgItemInt(HWnd dialog, int id, bool* translated, bool isSigned) = 0;
  /// CheckDlgButton and IsDlgButtonChecked (bst::k*).
  virtual bool CheckDlgButton(HWnd dialog, int id, std::uint32_t check) = 0;
  virtual std::uint32_t IsDlgButtonChecked(HWnd dialog, int id) = 0;

  // ---- State, styles, procedures and geometry ----

  /// ShowWindow (sw::k*): true when the window was visible before.
  virtual bool ShowWindow(HWnd window, int command) = 0;
  /// EnableWindow: true when the window was disabled before.
  virtual bool EnableWindow(HWnd window, bool enable) = 0;
  /// True when the window and all its parents are visible.
  virtual bool IsWindowVisible(HWnd window) = 0;
  virtual bool IsWindowEnabled(HWnd window) = 0;
  /// The keyboard focus of the calling thread; returns the window that had it.
  virtual HWnd SetFocus(HWnd window) = 0;
  virtual HWnd GetFocus() = 0;
  /// Paints the window at once. There is no screen to paint on: it only checks the handle.
  virtual bool UpdateWindow(HWnd window) = 0;
  /// GetWindowLongPtr and SetWindowLongPtr (gwlp::k*, dwlp::k* for dialogs). Setting
  /// gwlp::kWndProc subclasses the window and returns the previous procedure, to be called
  /// through CallWindowProc; setting gwlp::kStyle with or without ws::kVisible shows or hides.
  virtual std::intptr_t GetWindowLongPtr(HWnd window, int index) = 0;
  virtual std::intptr_t SetWindowLongPtr(HWnd window, int index, std::intptr_t value) = 0;
  /// GetClassLongPtr and SetClassLongPtr (gclp::kHCursor): the value of the window's class,
  /// shared by every window of it.
  virtual std::intptr_t GetClassLongPtr(HWnd window, int index) = 0;
  virtual std::intptr_t SetClassLongPtr(HWnd window, int index, std::intptr_t value) = 0;
  virtual std::intptr_t CallWindowProc(WndProc procedure, HWnd window, std::uint32_t message,
                                       std::uintptr_t wParam, std::intptr_t lParam) = 0;
  /// What a window procedure does with a message it does not handle itself.
  virtual std::intptr_t DefWindowProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam) = 0;
  /// Screen rectangle. Windows have no frame here: the client area is the whole window.
  virtual bool GetWindowRect(HWnd window, Rect& rect) = 0;
  /// Client rectangle: (0, 0, width, height).
  virtual bool GetClientRect(HWnd window, Rect& rect) = 0;
  /// SetWindowPos (swp::k*); `insertAfter` kHWndTopmost or kHWndNoTopmost changes the topmost
  /// state unless swp::kNoZOrder. x and y are screen coordinates for a top-level window,
  /// parent client coordinates for a child.
  virtual bool SetWindowPos(HWnd window, HWnd insertAfter, int x, int y, int width, int height,
                            std::uint32_t flags) = 0;
  virtual bool MoveWindow(HWnd window, int x, int y, int width, int height, bool repaint) = 0;
  /// Screen coordinates to the window's client coordinates, and back.
  virtual bool ScreenToClient(HWnd window, Point& point) = 0;
  virtual bool ClientToScreen(HWnd window, Point& point) = 0;
  /// Dialog units to pixels (8 by 16 pixel base unit: x * 2, y * 2).
  virtual bool MapDialogRect(HWnd dialog, Rect& rect) = 0;
  /// GetDialogBaseUnits: MakeLong(8, 16).
  virtual std::uint32_t GetDialogBaseUnits() = 0;

  // ---- Messages ----

  /// Calls the window's procedure; a window of another thread handles the message on its own
  /// thread (when that thread takes messages) while the caller waits and handles messages
  /// sent to it meanwhile. 0 for a window that does not exist.
  virtual std::intptr_t SendMessage(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) = 0;
  virtual std::intptr_t SendDlgItemMessage(HWnd dialog, int id, std::uint32_t message,
                                           std::uintptr_t wParam, std::intptr_t lParam) = 0;
  /// Queues the message for the window's thread; kNone posts to the calling thread.
  virtual bool PostMessage(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) = 0;
  /// Queues a message without window for a thread of the machine; false when it has ended.
  virtual bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam) = 0;
  virtual void PostQuitMessage(int exitCode) = 0;
  /// GetMessage: waits on the machine's clock for a message of the calling thread (any window
  /// when `window` is kNone; message numbers from `first` to `last`, all when both are 0).
  /// Messages sent from other threads are handled inside; due timers make wm::kTimer. 0 for
  /// wm::kQuit (or when the machine closes), 1 otherwise.
  virtual int GetMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last) = 0;
  /// PeekMessage: as GetMessage but never waits; false when nothing is there.
  virtual bool PeekMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last,
                           std::uint32_t removeFlags) = 0;
  /// Waits until the calling thread has a message (or the machine closes).
  virtual bool WaitMessage() = 0;
  /// Keyboard translation; there is no keyboard here, so there is nothing to translate.
  virtual bool TranslateMessage(const Msg& message) = 0;
  /// Calls the procedure of the message's window, or the timer procedure of a wm::kTimer
  /// whose lParam holds one.
  virtual std::intptr_t DispatchMessage(const Msg& message) = 0;
  /// For modeless dialogs in a message loop: dispatches a message meant for the dialog or one
  /// of its controls and returns true; false for any other message.
  virtual bool IsDialogMessage(HWnd dialog, const Msg& message) = 0;
  /// GetMessagePos: the cursor position (screen coordinates, MakeLong(x, y) of 16-bit values)
  /// of the message the calling thread last took from its queue. A message is posted with the
  /// cursor's position at that moment.
  virtual std::uint32_t GetMessagePos() = 0;

  // ---- Timers ----

  /// SetTimer: with kNone, a thread timer of the calling thread whose ticks go to `procedure`
  /// (the id is chosen and returned); with a window, a timer of that window and `id`. Ticks
  /// come as wm::kTimer through whatever message loop runs on the thread, at most one waiting
  /// at a time. 0 on failure.
  virtual std::uintptr_t SetTimer(HWnd window, std::uintptr_t id, std::uint32_t elapseMs,
                                  TimerProc procedure) = 0;
  /// KillTimer, from any thread of the process; a tick already taken still runs.
  virtual bool KillTimer(HWnd window, std::uintptr_t id) = 0;

  // ---- Dialogs and message boxes ----

  /// DialogBoxIndirectParam: creates the dialog owned by `owner` (disabled meanwhile), sends
  /// wm::kInitDialog with `param`, shows it, and runs its modal loop until EndDialog; returns
  /// the end code, -1 when the dialog cannot be made.
  virtual std::intptr_t DialogBoxIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                               DlgProc procedure, std::intptr_t param) = 0;
  /// CreateDialogIndirectParam: a modeless dialog; shown when the template has ws::kVisible.
  virtual HWnd CreateDialogIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                         DlgProc procedure, std::intptr_t param) = 0;
  /// Ends a modal dialog (also from wm::kInitDialog): it is hidden at once and its loop
  /// returns `result` when control gets back to it.
  virtual bool EndDialog(HWnd dialog, std::intptr_t result) = 0;
  /// MessageBox (mb::k* type): a modal box with the text, caption, buttons and icon; returns
  /// the id of the button pressed (id::k*), 0 when it cannot be shown.
  virtual int MessageBox(HWnd owner, std::string_view text, std::string_view caption,
                         std::uint32_t type) = 0;

  // ---- Cursors, sound, screen ----

  /// The system cursors (idc::k*); kNone for another id.
  virtual HCursor LoadCursor(std::uint32_t cursorId) = 0;
  /// The current cursor; returns the previous one.
  virtual HCursor SetCursor(HCursor cursor) = 0;
  virtual HCursor GetCursor() = 0;
  /// Where the cursor is, in screen coordinates (the user moves it to click).
  virtual bool GetCursorPos(Point& point) = 0;
  virtual bool SetCursorPos(int x, int y) = 0;
  /// Recorded in log/ui.log.
  virtual bool MessageBeep(std::uint32_t type) = 0;
  /// sm::k* (screen size from machine.ini [system] screen; scroll-bar arrows of 16 pixels).
  virtual int GetSystemMetrics(int index) = 0;
  virtual HDc GetDC(HWnd window) = 0;
  virtual int ReleaseDC(HWnd window, HDc dc) = 0;
  /// caps::k* of the screen.
  virtual int GetDeviceCaps(HDc dc, int index) = 0;
  /// Text size in the system font: fixed-width cells of 8 by 16 pixels.
  virtual bool GetTextExtentPoint32(HDc dc, std::string_view text, Size& size) = 0;

  // ---- Image lists (platform/list_view.h) ----

  /// ImageList_Create: an empty list of images of cx by cy pixels (ilc::k* flags: with
  /// ilc::kMask the images keep which pixels are transparent); `initial` and `grow` are the
  /// room allocated at first and at each growth. kNone for a size that is not positive.
  virtual HImageList ImageListCreate(int cx, int cy, std::uint32_t flags, int initial,
                                     int grow) = 0;
  /// ImageList_AddMasked: adds the images of `bitmap`, cut side by side from its top-left
  /// corner (as many whole images as its width holds), pixels of `maskColour` transparent in a
  /// list with a mask. The index of the first image added; -1 when the list does not exist or
  /// the bitmap holds no whole image or is malformed (a pixel outside its palette).
  virtual int ImageListAddMasked(HImageList list, const Bitmap& bitmap, ColorRef maskColour) = 0;
  /// ImageList_GetImageCount; 0 for a list that does not exist.
  virtual int ImageListGetImageCount(HImageList list) = 0;
  /// One image as it stands in the list; false for no such list or image.
  virtual bool ImageListGetImage(HImageList list, int index, ImageListImage& image) = 0;
  /// ImageList_Destroy.
  virtual bool ImageListDestroy(HImageList list) = 0;
};

}  // namespace plat
