/*
 * Runs the desktop's window manager. One State, shared through the kernel's mutex, holds the
 * window records, the classes, the per-thread queues, the timers, the cursor and the beeps. The
 * methods lock that mutex, read or change the records, and unlock before a message goes to a
 * window procedure. CreateWindowEx files a record before sending wm::kCreate, and DestroyWindow
 * sends wm::kDestroy down the tree before erasing the records. Text, dialog item, style, geometry
 * and device calls work on the same records, and TextChanged, ListItemAdded and ProgressMoved pass
 * changes on to the log or the user.
 */
#include "platform/standin/desktop.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/standin/combo_box.h"
#include "platform/standin/controls.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/host_io.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/list_view.h"
#include "platform/standin/machine.h"
#include "platform/standin/scripted_user.h"
#include "platform/standin/spin_button.h"
#include "platform/standin/ui_transcript.h"

namespace plat::standin {

namespace {

// The desktop that Current returns: set at the end of construction and cleared by the destructor,
// but only while it still points at that desktop.
std::atomic<Desktop*> currentDesktop{nullptr};

// Text cells of the system font, and the dialog base unit, in pixels.
constexpr int kCharWidth = 8;
constexpr int kCharHeight = 16;
// Width of a scroll bar and of its arrows, returned by GetSystemMetrics for the scroll metrics.
constexpr int kScrollArrow = 16;
// Cursor handles are this base plus the cursor id, so each system cursor id gives its own handle
// and none of them equals HCursor::kNone.
constexpr std::uintptr_t kCursorBase = 0x20000;

}  // namespace

// The platform's factory for its Ui: this desktop, bound to the given machine for its kernel,
// config, faults and log.
std::unique_ptr<Ui> MakeUi(Machine& machine) {
  return std::make_unique<Desktop>(machine);
}

// Null before any desktop is built and after the last one is destroyed.
Desktop* Desktop::Current() {
  return currentDesktop.load();
}

Desktop::Desktop(Machine& machine) : machine_(machine), state_(std::make_shared<State>()) {
  struct Builtin {
    const char* name;
    WndProc proc;
    WindowKind kind;
  };
  // The built-in classes, each registered like an application class, keyed by its upper-cased
  // name. This lets class lookups in CreateWindowEx ignore case.
  const Builtin builtins[] = {
      {wc::kDialog, &Desktop::DialogWindowProc, WindowKind::kDialog},
      {wc::kStatic, &StaticProc, WindowKind::kStatic},
      {wc::kButton, &ButtonProc, WindowKind::kButton},
      {wc::kEdit, &EditProc, WindowKind::kEdit},
      {wc::kListBox, &ListBoxProc, WindowKind::kListBox},
      {wc::kProgress, &ProgressProc, WindowKind::kProgress},
      {wc::kComboBox, &ComboBoxProc, WindowKind::kComboBox},
      {wc::kUpDown, &SpinProc, WindowKind::kSpin},
      {wc::kListView, &ListViewProc, WindowKind::kListView},
  };
  // Every built-in class, and the desktop's starting cursor, use the arrow cursor.
  state_->cursor = LoadCursor(idc::kArrow);
  for (const Builtin& b : builtins) {
    auto info = std::make_shared<WindowClassInfo>();
    info->name = b.name;
    info->proc = b.proc;
    info->kind = b.kind;
    info->cursor = LoadCursor(idc::kArrow);
    // Upper-casing the key means a later RegisterClass of the same name in any case is refused as
    // a duplicate.
    state_->classes[UpperCase(b.name)] = info;
  }

  // The windows of other programs that machine.ini lists: commands sent to them are logged.
  std::vector<std::string> titles;
  {
    std::lock_guard guard(machine_.config_mutex());
    titles = machine_.config().frontEndWindows();
  }
  // One shared class record for all foreign windows. It is not in the class table, so
  // CreateWindowEx can never create a window of it, and it has no procedure.
  auto foreign = std::make_shared<WindowClassInfo>();
  foreign->name = "#program";
  foreign->kind = WindowKind::kForeign;
  for (const std::string& title : titles) {
    auto window = std::make_shared<Window>();
    // Foreign windows draw handles from the same counter as real ones, so no two windows share a
    // handle. They have no thread and no parent, and they go straight into the top-level order.
    window->handle = static_cast<HWnd>(state_->nextHandle);
    state_->nextHandle += 2;
    window->windowClass = foreign;
    window->kind = WindowKind::kForeign;
    window->text = title;
    window->style = ws::kVisible | ws::kCaption;
    state_->windows[window->handle] = window;
    state_->topLevelOrder.push_back(window->handle);
  }

  // The listener holds only a weak reference, so a thread that ends after the desktop is gone
  // finds no state and does nothing. A thread that ends while the state lives loses its queue,
  // windows and timers.
  std::weak_ptr<State> weak = state_;
  machine_.kernel().AddThreadEndListener([weak](std::uint32_t thread) {
    if (auto state = weak.lock()) state->ThreadEnded(thread);
  });

  scripted_ = std::make_shared<ScriptedUser>(*this);
  user_ = scripted_;
  // If the UI script variable is set and not empty, the scripted user loads it. A script that
  // fails to load stops the process with its error on stderr, before the desktop becomes current.
  if (const char* script = std::getenv("TOLVANE_UI_SCRIPT"); script != nullptr && *script) {
    std::string error;
    if (!scripted_->Load(script, error)) {
      std::fprintf(stderr, "machine: TOLVANE_UI_SCRIPT: %s\n", error.c_str());
      std::exit(70);
    }
  }
  currentDesktop.store(this);
}

// Uses compare-exchange so that destroying an older desktop does not clear a newer one that has
// since become current.
Desktop::~Desktop() {
  Desktop* self = this;
  currentDesktop.compare_exchange_strong(self, nullptr);
  std::lock_guard guard(userMutex_);
  // The user is dropped under its own mutex, so a concurrent call to user() gets either the old
  // user or none.
  user_.reset();
}

void Desktop::SetUser(std::shared_ptr<UiUser> user) {
  std::lock_guard guard(userMutex_);
  // Passing null brings back the scripted user built by the constructor instead of leaving the
  // desktop without one.
  user_ = user ? std::move(user) : scripted_;
}

std::shared_ptr<UiUser> Desktop::user() {
  std::lock_guard guard(userMutex_);
  return user_;
}

// ---- State ----

void Desktop::State::Erase(HWnd handle) {
  // Unknown handles are ignored, so erasing a window twice, or a child already gone with its
  // parent, is harmless.
  auto it = windows.find(handle);
  if (it == windows.end()) return;
  // The shared pointer keeps the record alive after it leaves the map, because its style and
  // parent are still needed below.
  std::shared_ptr<Window> window = it->second;
  for (HWnd child : window->children) Erase(child);
  windows.erase(handle);
  if (window->style & ws::kChild) {
    auto parent = windows.find(window->parent);
    if (parent != windows.end()) std::erase(parent->second->children, handle);
  } else {
    std::erase(topLevelOrder, handle);
  }
  // Timers of the window go with it. timerVersion only moves when at least one was removed.
  auto gone = std::erase_if(timers, [&](const Timer& t) { return t.window == handle; });
  if (gone > 0) ++timerVersion;
}

// Called from the kernel's thread-end listener. Waiters on messages the thread was sent are marked
// done, so none is left waiting on a queue that no longer exists.
void Desktop::State::ThreadEnded(std::uint32_t thread) {
  auto queue = queues.find(thread);
  if (queue != queues.end()) {
    for (auto& sent : queue->second.sent) sent->done = true;
    queues.erase(queue);
  }
  // Handles are gathered first and erased afterwards, because Erase changes the windows map and
  // the map cannot change while this loop walks it. Only top-level windows are listed: their
  // children go with them.
  std::vector<HWnd> owned;
  for (auto& [handle, window] : windows) {
    if (window->thread == thread && !(window->style & ws::kChild)) owned.push_back(handle);
  }
  for (HWnd handle : owned) Erase(handle);
  auto gone = std::erase_if(timers, [&](const Timer& t) { return t.thread == thread; });
  if (gone > 0) ++timerVersion;
}

// The desktop shares the kernel's mutex rather than having its own. This lets NotifyAll wake
// kernel waiters, such as a modal loop, under the same lock.
Desktop::Lock Desktop::Locked() {
  return Lock(machine_.kernel().mutex());
}

std::uint32_t Desktop::Me() {
  return machine_.kernel().CurrentThreadId();
}

// The Lock argument shows the caller holds the mutex. The returned pointer is valid only until it
// is released.
Window* Desktop::Find(const Lock&, HWnd window) {
  auto it = state_->windows.find(window);
  return it == state_->windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<Window> Desktop::Shared(const Lock&, HWnd window) {
  auto it = state_->windows.find(window);
  return it == state_->windows.end() ? nullptr : it->second;
}

// Handles step by two from nextHandle. A handle is never handed out again, even after its window
// is destroyed.
HWnd Desktop::NewHandle(const Lock&) {
  auto handle = static_cast<HWnd>(state_->nextHandle);
  state_->nextHandle += 2;
  return handle;
}

// Adds the parents' offsets up to the top-level window. For example, a child at (10, 20) in a
// top-level window at (100, 50) has its origin at (110, 70). A child whose parent record is gone
// uses its own offset alone.
Point Desktop::ScreenOrigin(const Lock& lock, const Window& window) {
  Point origin{window.rect.left, window.rect.top};
  if (window.style & ws::kChild) {
    if (Window* parent = Find(lock, window.parent)) {
      Point base = ScreenOrigin(lock, *parent);
      origin.x += base.x;
      origin.y += base.y;
    }
  }
  return origin;
}

// work runs with the lock held, so it must not call a method that locks again or sends a message.
bool Desktop::WithWindow(HWnd handle, const std::function<void(Window&)>& work) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return false;
  work(*window);
  return true;
}

// Hands out a copy made under the lock, so the caller can read it after unlocking while the real
// record keeps changing.
std::shared_ptr<const Window> Desktop::Snapshot(HWnd handle) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  return window ? std::make_shared<const Window>(*window) : nullptr;
}

std::vector<std::shared_ptr<const Window>> Desktop::Children(HWnd handle) {
  auto lock = Locked();
  std::vector<std::shared_ptr<const Window>> out;
  if (Window* window = Find(lock, handle)) {
    for (HWnd child : window->children) {
      if (Window* c = Find(lock, child)) out.push_back(std::make_shared<const Window>(*c));
    }
  }
  return out;
}

// Walks up from the window through its parents to the first record with a box. The walk stops at a
// top-level window, so an owner's box is never used.
std::shared_ptr<Box> Desktop::BoxOf(HWnd handle) {
  auto lock = Locked();
  for (Window* window = Find(lock, handle); window != nullptr;) {
    if (window->box) return window->box;
    if (!(window->style & ws::kChild)) break;
    window = Find(lock, window->parent);
  }
  return nullptr;
}

// Returns the modeless boxes that are showing and not being destroyed, in top-level order.
std::vector<HWnd> Desktop::ModelessWindows() {
  auto lock = Locked();
  std::vector<HWnd> out;
  for (HWnd handle : state_->topLevelOrder) {
    const Window* window = Find(lock, handle);
    if (window != nullptr && window->box && !window->box->modal && !window->destroying &&
        (window->style & ws::kVisible)) {
      out.push_back(handle);
    }
  }
  return out;
}

std::uint64_t Desktop::NowMs() {
  return machine_.kernel().NowMs();
}

void Desktop::Sleep(std::uint32_t milliseconds) {
  machine_.kernel().Sleep(milliseconds);
}

void Desktop::Log(std::string_view lines) {
  machine_.AppendLog("ui.log", lines);
}

HCursor Desktop::cursor() {
  auto lock = Locked();
  return state_->cursor;
}

std::vector<std::uint32_t> Desktop::beeps() {
  auto lock = Locked();
  return state_->beeps;
}

// ---- Classes and windows ----

bool Desktop::RegisterClass(const WndClass& windowClass) {
  // A class needs a name and a procedure. A name already registered, in any case, including a
  // built-in one, is refused.
  if (windowClass.className.empty() || windowClass.wndProc == nullptr) return false;
  auto lock = Locked();
  std::string key = UpperCase(windowClass.className);
  if (state_->classes.count(key) != 0) return false;
  auto info = std::make_shared<WindowClassInfo>();
  info->name = windowClass.className;
  info->proc = windowClass.wndProc;
  info->cursor = windowClass.cursor;
  info->style = windowClass.style;
  state_->classes[key] = info;
  return true;
}

// The record is filed, and linked to its parent or the top-level order, under the lock.
// wm::kCreate is sent only after the lock is released, so the procedure can call back into the
// desktop. A -1 answer destroys the new window and returns kNone.
HWnd Desktop::CreateWindowEx(std::uint32_t exStyle, std::string_view className,
                             std::string_view windowName, std::uint32_t style, int x, int y,
                             int width, int height, HWnd parent, std::intptr_t id,
                             std::intptr_t createParam) {
  // Fault injection can fail creation by class name before anything is filed.
  if (machine_.faults().Check("CreateWindowEx", className) != err::kSuccess) return HWnd::kNone;
  std::uint32_t me = Me();
  HWnd handle = HWnd::kNone;
  {
    auto lock = Locked();
    auto cls = state_->classes.find(UpperCase(className));
    if (cls == state_->classes.end()) return HWnd::kNone;
    Window* parentWindow = parent == HWnd::kNone ? nullptr : Find(lock, parent);
    // A parent handle that names no window fails creation. A child style with no parent also
    // fails.
    if (parent != HWnd::kNone && parentWindow == nullptr) return HWnd::kNone;
    if ((style & ws::kChild) && parentWindow == nullptr) return HWnd::kNone;
    auto window = std::make_shared<Window>();
    handle = NewHandle(lock);
    window->handle = handle;
    window->windowClass = cls->second;
    window->kind = cls->second->kind;
    window->thread = me;
    window->text = std::string(windowName);
    window->style = style;
    window->exStyle = exStyle;
    window->parent = parent;
    // Only children keep the id, which is also what GetDlgItem matches on. A top-level window's id
    // is always 0.
    window->id = (style & ws::kChild) ? id : 0;
    window->rect = Rect{x, y, x + width, y + height};
    window->proc = cls->second->proc;
    if (style & ws::kChild) {
      parentWindow->children.push_back(handle);
    } else {
      // An owner is always a top-level window.
      while (parentWindow != nullptr && (parentWindow->style & ws::kChild)) {
        window->parent = parentWindow->parent;
        parentWindow = Find(lock, parentWindow->parent);
      }
      state_->topLevelOrder.push_back(handle);
    }
    state_->windows[handle] = window;
  }
  CreateStruct create;
  create.createParams = createParam;
  create.parent = parent;
  create.id = id;
  create.x = x;
  create.y = y;
  create.cx = width;
  create.cy = height;
  create.style = style;
  create.exStyle = exStyle;
  create.name = windowName;
  create.className = className;
  if (CallProc(handle, wm::kCreate, 0, reinterpret_cast<std::intptr_t>(&create)) == -1) {
    DestroyWindow(handle);
    return HWnd::kNone;
  }
  return handle;
}

// Only the thread that created the window may destroy it, and only once. A second call while
// wm::kDestroy is being sent returns false.
bool Desktop::DestroyWindow(HWnd handle) {
  std::uint32_t me = Me();
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr || window->thread != me || window->destroying) return false;
  }
  // The procedures run before any record is erased, so a child can still reach its parent while it
  // is being destroyed.
  DestroyTree(handle);
  auto lock = Locked();
  state_->Erase(handle);
  // Any queue whose focus was in the erased tree is left with no focus.
  for (auto& [thread, queue] : state_->queues) {
    if (queue.focus != HWnd::kNone && Find(lock, queue.focus) == nullptr) {
      queue.focus = HWnd::kNone;
    }
  }
  return true;
}

// Marks the window as destroying first, so DestroyWindow and ModelessWindows skip it. An open box
// is closed, and a modal box is ended with a wake-up so its loop can return. Then wm::kDestroy
// reaches the parent before its children.
void Desktop::DestroyTree(HWnd handle) {
  std::shared_ptr<Box> box;
  std::vector<HWnd> children;
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr) return;
    window->destroying = true;
    box = window->box;
    children = window->children;
  }
  if (box && box->opened && !box->closed) CloseBox(handle);
  if (box && box->modal && !box->ended) {
    auto lock = Locked();
    box->ended = true;
    machine_.kernel().NotifyAll(lock);
  }
  CallProc(handle, wm::kDestroy, 0, 0);
  for (HWnd child : children) DestroyTree(child);
}

bool Desktop::IsWindow(HWnd handle) {
  auto lock = Locked();
  return Find(lock, handle) != nullptr;
}

// Looks first at the desktop's own top-level windows and only then at foreign ones, so an own
// window wins over a foreign window with the same title. Class and title compare without regard to
// case, and an empty class name matches any class.
HWnd Desktop::FindWindow(std::string_view className, std::string_view windowName) {
  auto lock = Locked();
  for (bool foreign : {false, true}) {
    for (HWnd handle : state_->topLevelOrder) {
      Window* window = Find(lock, handle);
      if (window == nullptr || (window->kind == WindowKind::kForeign) != foreign) continue;
      if (!className.empty() && !EqualsNoCase(window->windowClass->name, className)) continue;
      if (EqualsNoCase(window->text, windowName)) return handle;
    }
  }
  return HWnd::kNone;
}

HWnd Desktop::GetParent(HWnd handle) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  return window ? window->parent : HWnd::kNone;
}

HWnd Desktop::GetDlgItem(HWnd dialog, int id) {
  auto lock = Locked();
  Window* window = Find(lock, dialog);
  if (window == nullptr) return HWnd::kNone;
  for (HWnd child : window->children) {
    Window* c = Find(lock, child);
    if (c != nullptr && c->id == id) return child;
  }
  return HWnd::kNone;
}

int Desktop::GetDlgCtrlID(HWnd handle) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  return window ? static_cast<int>(window->id) : 0;
}

std::uint32_t Desktop::GetWindowThreadId(HWnd handle) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  return window ? window->thread : 0;
}

// ---- Text ----

bool Desktop::SetWindowText(HWnd window, std::string_view text) {
  // The text is copied so the string passed as lParam is terminated. The result is whatever the
  // procedure returned to wm::kSetText.
  if (!IsWindow(window)) return false;
  std::string copy(text);
  return SendMessage(window, wm::kSetText, 0, reinterpret_cast<std::intptr_t>(copy.c_str())) != 0;
}

// For the calling thread's own window, wm::kGetText goes through the procedure, which may supply
// the text. For other threads' windows and foreign ones, the stored text is copied without a
// message. Either way the copy stops at one byte short of the buffer.
int Desktop::GetWindowText(HWnd handle, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  buffer[0] = '\0';
  std::uint32_t me = Me();
  std::string text;
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr) return 0;
    if (window->thread == me && window->kind != WindowKind::kForeign) {
      // The lock is released before sending, since the procedure locks again through the desktop's
      // methods.
      lock.unlock();
      return static_cast<int>(SendMessage(handle, wm::kGetText, buffer.size(),
                                          reinterpret_cast<std::intptr_t>(buffer.data())));
    }
    text = window->text;  // another thread's window: its text as it stands
  }
  std::size_t n = std::min(text.size(), buffer.size() - 1);
  std::memcpy(buffer.data(), text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int Desktop::GetWindowTextLength(HWnd handle) {
  std::uint32_t me = Me();
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr) return 0;
    // Follows GetWindowText: only the caller's own, non-foreign windows are asked through
    // wm::kGetTextLength.
    if (window->thread != me || window->kind == WindowKind::kForeign) {
      return static_cast<int>(window->text.size());
    }
  }
  return static_cast<int>(SendMessage(handle, wm::kGetTextLength, 0, 0));
}

bool Desktop::SetDlgItemText(HWnd dialog, int id, std::string_view text) {
  return SetWindowText(GetDlgItem(dialog, id), text);
}

std::uint32_t Desktop::GetDlgItemText(HWnd dialog, int id, std::span<char> buffer) {
  return static_cast<std::uint32_t>(GetWindowText(GetDlgItem(dialog, id), buffer));
}

// With isSigned, the value is shown as a signed 32-bit number, so 0xFFFFFFFF appears as "-1".
bool Desktop::SetDlgItemInt(HWnd dialog, int id, std::uint32_t value, bool isSigned) {
  std::string text =
      isSigned ? std::to_string(static_cast<std::int32_t>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text);
}

// translated stays false unless the whole trimmed text is an optional sign, allowed only when
// isSigned, followed by digits that fit. For example, " 42 " gives 42, "-5" gives 0xFFFFFFFB, and
// "4294967296", "12a" or "" give 0.
std::uint32_t Desktop::GetDlgItemInt(HWnd dialog, int id, bool* translated, bool isSigned) {
  if (translated != nullptr) *translated = false;
  HWnd item = GetDlgItem(dialog, id);
  if (item == HWnd::kNone) return 0;
  // One extra byte leaves room for the terminator that GetWindowText writes.
  std::string text(static_cast<std::size_t>(GetWindowTextLength(item)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(item, text)));
  std::string_view digits = TrimBlanks(text);
  bool negative = false;
  if (isSigned && !digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFull) return 0;
  }
  // A signed value may reach 2147483648 only when it is negative, so "-2147483648" passes and
  // "2147483648" gives 0.
  if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated != nullptr) *translated = true;
  return negative ? static_cast<std::uint32_t>(0 - value) : static_cast<std::uint32_t>(value);
}

bool Desktop::CheckDlgButton(HWnd dialog, int id, std::uint32_t check) {
  HWnd item = GetDlgItem(dialog, id);
  if (item == HWnd::kNone) return false;
  SendMessage(item, bm::kSetCheck, check, 0);
  return true;
}

std::uint32_t Desktop::IsDlgButtonChecked(HWnd dialog, int id) {
  return static_cast<std::uint32_t>(SendDlgItemMessage(dialog, id, bm::kGetCheck, 0, 0));
}

// ---- State, styles, procedures, geometry ----

bool Desktop::SetShown(HWnd handle, bool shown) {
  // Only flips the visible bit and returns whether it was set before. No message is sent.
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return false;
  bool was = (window->style & ws::kVisible) != 0;
  window->style = shown ? (window->style | ws::kVisible) : (window->style & ~ws::kVisible);
  return was;
}

// Any command other than hide shows the window.
bool Desktop::ShowWindow(HWnd window, int command) {
  return SetShown(window, command != sw::kHide);
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
bool Desktop::EnableWindow(HWnd handle, bool enable) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return false;
  bool wasDisabled = (window->style & ws::kDisabled) != 0;
  window->style = enable ? (window->style & ~ws::kDisabled) : (window->style | ws::kDisabled);
  return wasDisabled;
}

bool Desktop::IsWindowVisible(HWnd handle) {
  auto lock = Locked();
  // A child counts as visible only if it and every parent up to its top-level window have the
  // visible bit. A broken parent chain counts as not visible.
  for (Window* window = Find(lock, handle); window != nullptr;) {
    if (!(window->style & ws::kVisible)) return false;
    if (!(window->style & ws::kChild)) return true;
    window = Find(lock, window->parent);
  }
  return false;
}

bool Desktop::IsWindowEnabled(HWnd handle) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  return window != nullptr && !(window->style & ws::kDisabled);
}

// Focus is kept per thread, in the queue of the thread that owns the window. Setting kNone clears
// the caller's own focus, and foreign windows cannot take focus. The queue is created if it did
// not exist.
HWnd Desktop::SetFocus(HWnd handle) {
  std::uint32_t me = Me();
  auto lock = Locked();
  std::uint32_t thread = me;
  if (handle != HWnd::kNone) {
    Window* window = Find(lock, handle);
    if (window == nullptr || window->kind == WindowKind::kForeign) return HWnd::kNone;
    thread = window->thread;
  }
  HWnd previous = state_->queues[thread].focus;
  state_->queues[thread].focus = handle;
  return previous;
}

HWnd Desktop::GetFocus() {
  std::uint32_t me = Me();
  auto lock = Locked();
  auto queue = state_->queues.find(me);
  // A focus handle whose window is gone reads as no focus.
  if (queue == state_->queues.end() || Find(lock, queue->second.focus) == nullptr) {
    return HWnd::kNone;
  }
  return queue->second.focus;
}

bool Desktop::UpdateWindow(HWnd window) {
  return IsWindow(window);
}

std::intptr_t Desktop::GetWindowLongPtr(HWnd handle, int index) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return 0;
  switch (index) {
    case gwlp::kWndProc:
      return reinterpret_cast<std::intptr_t>(window->proc);
    case gwlp::kHwndParent:
      return static_cast<std::intptr_t>(window->parent);
    case gwlp::kId:
      return window->id;
    case gwlp::kStyle:
      return static_cast<std::intptr_t>(window->style);
    case gwlp::kExStyle:
      return static_cast<std::intptr_t>(window->exStyle);
    case gwlp::kUserData:
      return window->userData;
  }
  // Dialog-only indices are tried after the general ones and give 0 for any window that is not a
  // dialog.
  if (window->kind != WindowKind::kDialog) return 0;
  switch (index) {
    case dwlp::kMsgResult:
      return window->msgResult;
    case dwlp::kDlgProc:
      return reinterpret_cast<std::intptr_t>(window->dlgProc);
    case dwlp::kUser:
      return window->dlgUser;
  }
  return 0;
}

std::intptr_t Desktop::SetWindowLongPtr(HWnd handle, int index, std::intptr_t value) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return 0;
  // Stores the new value and hands back the old one, which is what every branch returns.
  auto swap = [&](auto& field, auto newValue) {
    auto old = field;
    field = newValue;
    return old;
  };
  switch (index) {
    case gwlp::kWndProc:
      return reinterpret_cast<std::intptr_t>(swap(window->proc, reinterpret_cast<WndProc>(value)));
    case gwlp::kId:
      return swap(window->id, value);
    case gwlp::kStyle:
      return static_cast<std::intptr_t>(swap(window->style, static_cast<std::uint32_t>(value)));
    case gwlp::kExStyle:
      return static_cast<std::intptr_t>(swap(window->exStyle, static_cast<std::uint32_t>(value)));
    case gwlp::kUserData:
      return swap(window->userData, value);
  }
  if (window->kind != WindowKind::kDialog) return 0;
  switch (index) {
    case dwlp::kMsgResult:
      return swap(window->msgResult, value);
    case dwlp::kDlgProc:
      return reinterpret_cast<std::intptr_t>(
          swap(window->dlgProc, reinterpret_cast<DlgProc>(value)));
    case dwlp::kUser:
      return swap(window->dlgUser, value);
  }
  return 0;
}

std::intptr_t Desktop::GetClassLongPtr(HWnd handle, int index) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr || index != gclp::kHCursor) return 0;
  return static_cast<std::intptr_t>(window->windowClass->cursor);
}

// The cursor lives in the shared class record, so changing it changes it for every window of that
// class.
std::intptr_t Desktop::SetClassLongPtr(HWnd handle, int index, std::intptr_t value) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr || index != gclp::kHCursor) return 0;
  HCursor old = window->windowClass->cursor;
  window->windowClass->cursor = static_cast<HCursor>(value);
  return static_cast<std::intptr_t>(old);
}

std::intptr_t Desktop::CallWindowProc(WndProc procedure, HWnd window, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam) {
  return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

// Handles the few messages that have a default. wm::kSetText stores the text and logs it when the
// window's box is open. wm::kGetText copies at most wParam - 1 bytes plus a terminator. wm::kClose
// destroys the window, and wm::kSetCursor shows the class cursor. All other messages give 0.
std::intptr_t Desktop::DefWindowProc(HWnd handle, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam) {
  switch (message) {
    case wm::kSetText: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // A window that is gone gives 0, so SetWindowText reports failure.
      if (!WithWindow(handle, [&](Window& w) { w.text = text ? text : ""; })) return 0;
      TextChanged(handle);
      return 1;
    }
    case wm::kGetText: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      std::size_t n = 0;
      WithWindow(handle, [&](Window& w) {
        n = std::min<std::size_t>(w.text.size(), wParam - 1);
        std::memcpy(buffer, w.text.data(), n);
      });
      buffer[n] = '\0';
      return static_cast<std::intptr_t>(n);
    }
    case wm::kGetTextLength: {
      std::size_t n = 0;
      WithWindow(handle, [&](Window& w) { n = w.text.size(); });
      return static_cast<std::intptr_t>(n);
    }
    case wm::kClose:
      DestroyWindow(handle);
      return 0;
    case wm::kSetCursor: {
      auto cursor = static_cast<HCursor>(GetClassLongPtr(handle, gclp::kHCursor));
      if (cursor != HCursor::kNone) SetCursor(cursor);
      return 1;
    }
  }
  return 0;
}

// The size stays the window's own, and the top-left is moved into screen coordinates.
bool Desktop::GetWindowRect(HWnd handle, Rect& rect) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return false;
  Point origin = ScreenOrigin(lock, *window);
  rect =
      Rect{origin.x, origin.y, origin.x + window->rect.width(), origin.y + window->rect.height()};
  return true;
}

bool Desktop::GetClientRect(HWnd handle, Rect& rect) {
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return false;
  rect = Rect{0, 0, window->rect.width(), window->rect.height()};
  return true;
}

bool Desktop::SetWindowPos(HWnd handle, HWnd insertAfter, int x, int y, int width, int height,
                           std::uint32_t flags) {
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr) return false;
    Rect& r = window->rect;
    // Moving keeps the size and sizing keeps the top-left corner. When both apply, the move
    // happens first.
    if (!(flags & swp::kNoMove)) r = Rect{x, y, x + r.width(), y + r.height()};
    if (!(flags & swp::kNoSize)) r = Rect{r.left, r.top, r.left + width, r.top + height};
    // Z order only touches the topmost flag. The window's place in the top-level order is never
    // changed.
    if (!(flags & swp::kNoZOrder)) {
      if (insertAfter == kHWndTopmost) window->exStyle |= ws_ex::kTopmost;
      if (insertAfter == kHWndNoTopmost) window->exStyle &= ~ws_ex::kTopmost;
    }
  }
  // Show and hide run after the lock is released, since SetShown takes it again. If both flags are
  // given, the window ends up hidden.
  if (flags & swp::kShowWindow) SetShown(handle, true);
  if (flags & swp::kHideWindow) SetShown(handle, false);
  return true;
}

bool Desktop::MoveWindow(HWnd window, int x, int y, int width, int height, bool) {
  // The repaint flag is ignored.
  return SetWindowPos(window, HWnd::kNone, x, y, width, height, swp::kNoZOrder);
}

// Uses fixed base units: one horizontal dialog unit is a quarter of an 8-pixel cell and one
// vertical unit an eighth of a 16-pixel cell. For example, a rect of (4, 8, 40, 16) becomes (8,
// 16, 80, 32).
bool Desktop::MapDialogRect(HWnd dialog, Rect& rect) {
  if (!IsWindow(dialog)) return false;
  rect = Rect{rect.left * kCharWidth / 4, rect.top * kCharHeight / 8, rect.right * kCharWidth / 4,
              rect.bottom * kCharHeight / 8};
  return true;
}

std::uint32_t Desktop::GetDialogBaseUnits() {
  return MakeLong(kCharWidth, kCharHeight);
}

// ---- Cursors, sound, screen ----

HCursor Desktop::LoadCursor(std::uint32_t cursorId) {
  // Only the four system cursors listed have handles. Any other id gives HCursor::kNone.
  switch (cursorId) {
    case idc::kArrow:
    case idc::kIBeam:
    case idc::kWait:
    case idc::kAppStarting:
      return static_cast<HCursor>(kCursorBase + cursorId);
  }
  return HCursor::kNone;
}

HCursor Desktop::SetCursor(HCursor cursor) {
  auto lock = Locked();
  return std::exchange(state_->cursor, cursor);
}

HCursor Desktop::GetCursor() {
  return cursor();
}

bool Desktop::MessageBeep(std::uint32_t type) {
  {
    auto lock = Locked();
    // Beeps are kept in order, so beeps() can show every one since the start, and each is also
    // written to the log in hex.
    state_->beeps.push_back(type);
  }
  char line[32];
  std::snprintf(line, sizeof line, "beep 0x%X", type);
  Log(line);
  return true;
}

int Desktop::GetSystemMetrics(int index) {
  switch (index) {
    case sm::kCxScreen:
    case sm::kCyScreen: {
      // The screen size comes from the machine's config, read under its mutex.
      std::lock_guard guard(machine_.config_mutex());
      const SystemConfig& system = machine_.config().system();
      return static_cast<int>(index == sm::kCxScreen ? system.screenWidth : system.screenHeight);
    }
    case sm::kCxVScroll:
    case sm::kCyHScroll:
    case sm::kCxHScroll:
      return kScrollArrow;
    case sm::kCyCaption:
      // A caption is one text line plus two pixels.
      return kCharHeight + 2;
    case sm::kCxBorder:
    case sm::kCyBorder:
      return 1;
  }
  return 0;
}

HDc Desktop::GetDC(HWnd window) {
  if (window != HWnd::kNone && !IsWindow(window)) return HDc::kNone;
  // Every valid request gets the same device context. A null window is allowed, and only a window
  // handle that names no window fails.
  return static_cast<HDc>(1);
}

int Desktop::ReleaseDC(HWnd, HDc dc) {
  return dc == HDc::kNone ? 0 : 1;
}

int Desktop::GetDeviceCaps(HDc dc, int index) {
  if (dc == HDc::kNone) return 0;
  switch (index) {
    case caps::kHorzRes:
      return GetSystemMetrics(sm::kCxScreen);
    case caps::kVertRes:
      return GetSystemMetrics(sm::kCyScreen);
    case caps::kBitsPixel:
      return 8;
    case caps::kLogPixelsX:
    case caps::kLogPixelsY:
      return 96;
  }
  return 0;
}

bool Desktop::GetTextExtentPoint32(HDc dc, std::string_view text, Size& size) {
  if (dc == HDc::kNone) return false;
  // Every character is one cell wide, so "abc" measures 24 by 16.
  size = Size{static_cast<std::int32_t>(text.size()) * kCharWidth, kCharHeight};
  return true;
}

// ---- What the log and the user hear about ----

void Desktop::TextChanged(HWnd window) {
  // Changes are logged only while the box that holds the window is open and not yet closed.
  std::shared_ptr<Box> box = BoxOf(window);
  if (!box || !box->opened || box->closed) return;
  Log(DescribeChange(*this, window));
}

void Desktop::ListItemAdded(HWnd list, std::string_view item) {
  std::shared_ptr<Box> box = BoxOf(list);
  if (!box || !box->opened || box->closed) return;
  auto window = Snapshot(list);
  const char* kind = window && window->kind == WindowKind::kComboBox ? "combo " : "list ";
  // The log line names the kind, the control id and the quoted item, for example: + list 12 "Red".
  Log("  + " + std::string(kind) + std::to_string(GetDlgCtrlID(list)) + " " + Quote(item));
}

void Desktop::ProgressMoved(HWnd bar, int position) {
  std::shared_ptr<Box> box = BoxOf(bar);
  // Unlike text and list changes, progress goes to the user whether or not the box is open, as
  // long as the bar has a box.
  if (!box) return;
  if (auto current = user()) current->ProgressChanged(box->dialog, bar, position);
}

}  // namespace plat::standin
