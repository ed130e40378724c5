// The user interface on the system's own windows: the platform's window handles are the
// system's, messages keep their numbers, and only what the two sides lay out differently is
// translated on the way: the creation record, the list view's records and notifications, the
// indexes of a dialog's extra bytes, and procedures (the platform's are plain functions; the
// system calls its own stubs below, which find the platform's procedure of the window).
//
// Dialogs are made from the platform's templates as in-memory dialog templates. A modal
// dialog runs the backend's own modal loop (a modeless dialog and a loop of our own), so that
// the scripted user can be asked exactly when the dialog waits for input.
#include "platform/win32/windows_api.h"
// windows.h first: the common controls need its types.
#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/list_view.h"
#include "platform/ui.h"
#include "platform/win32/ui_user.h"
#include "platform/win32/win32_machine.h"

namespace plat::win32 {

namespace {

// H and P convert between the platform's integer handles and HWND through uintptr_t. The value
// itself never changes.
HWND H(HWnd window) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}
HWnd P(HWND window) {
  return static_cast<HWnd>(reinterpret_cast<std::uintptr_t>(window));
}

/// The module this copy of the backend lives in (the program or the DLL): the instance its
/// window classes are registered with.
HINSTANCE ThisModule() {
  // Computed once, on the first call. The address of ThisModule itself names the module holding
  // this code. UNCHANGED_REFCOUNT takes no reference, so there is none to release. If the call
  // fails, the instance stays null.
  static HINSTANCE module = [] {
    HMODULE handle = nullptr;
    ::GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(&ThisModule), &handle);
    return handle;
  }();
  return module;
}

void InitCommonControlsOnce() {
  // InitCommonControlsEx runs at most once per process. Its result is kept only to make the
  // static; nothing reads it.
  static const bool done = [] {
    INITCOMMONCONTROLSEX classes{
        sizeof(INITCOMMONCONTROLSEX),
        ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
    return ::InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)done;
}

// The platform's procedure of a window of ours or of a subclassed control, and the system's
// procedure a subclass replaced.
constexpr char kProcProp[] = "TolvaneProc";
constexpr char kSystemProcProp[] = "TolvaneSystemProc";
// Holds a modeless or modal dialog's DialogRecord pointer from WM_INITDIALOG until WM_NCDESTROY.
constexpr char kDialogProp[] = "TolvaneDialog";

// Each byte is cast to unsigned char before std::tolower, since a negative char would be outside
// the function's allowed range.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Names longer than 63 characters are cut. A failed GetClassNameA leaves an empty name, which
// matches no registered class.
std::string ClassOf(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  return Lower(name);
}

bool IsListView(HWND window) {
  // Both sides are lowered, because the system compares class names without regard to case.
  return ClassOf(window) == Lower(WC_LISTVIEWA);
}

/// The classes this copy registered, by name without regard to case.
struct ClassTable {
  std::mutex mutex;
  std::map<std::string, WndProc> procedures;
};
// The table is allocated once and never deleted, so it stays usable by window procedures that run
// during program exit.
ClassTable& Classes() {
  static ClassTable* table = new ClassTable();
  return *table;
}

// The property is checked first. Otherwise the window's class is looked up, and the answer is
// stored as the property so later messages skip the lock. A window of a class registered as
// "MyWnd" matches the table's "mywnd".
WndProc ProcedureOf(HWND window) {
  if (auto procedure = reinterpret_cast<WndProc>(::GetPropA(window, kProcProp))) {
    return procedure;
  }
  ClassTable& classes = Classes();
  // The lock orders this lookup against RegisterClass on another thread, which fills the table
  // while holding it.
  std::lock_guard guard(classes.mutex);
  auto it = classes.procedures.find(ClassOf(window));
  if (it == classes.procedures.end()) return nullptr;
  ::SetPropA(window, kProcProp, reinterpret_cast<HANDLE>(it->second));
  return it->second;
}

/// WM_NOTIFY's record as the platform lays it out.
union NotifyRecord {
  // Large enough for either layout, so the platform procedure can read the header or the
  // activation record from one pointer.
  NmHdr header;
  NmItemActivate activate;
};

/// Calls a platform procedure with the message translated where the layouts differ.
std::intptr_t CallPlatform(WndProc procedure, HWND window, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  // The system's CREATESTRUCTA is copied field by field into the platform's layout. The procedure
  // gets a pointer to this local copy, valid only during the call, and changes to it are not
  // copied back.
  if (message == WM_CREATE && lParam != 0) {
    const auto* system = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    CreateStruct create;
    create.createParams = reinterpret_cast<std::intptr_t>(system->lpCreateParams);
    create.parent = P(system->hwndParent);
    create.id = reinterpret_cast<std::intptr_t>(system->hMenu);
    create.x = system->x;
    create.y = system->y;
    create.cx = system->cx;
    create.cy = system->cy;
    create.style = static_cast<std::uint32_t>(system->style);
    create.exStyle = system->dwExStyle;
    // lpszName and lpszClass may be atoms or resource numbers rather than text. Those, and null,
    // leave CreateStruct's defaults.
    if (!IS_INTRESOURCE(system->lpszName) && system->lpszName != nullptr) {
      create.name = system->lpszName;
    }
    if (!IS_INTRESOURCE(system->lpszClass) && system->lpszClass != nullptr) {
      create.className = system->lpszClass;
    }
    return procedure(P(window), message, wParam, reinterpret_cast<std::intptr_t>(&create));
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    NotifyRecord record{};
    record.header = NmHdr{P(header->hwndFrom), header->idFrom, header->code};
    // Only a list view's click and double-click carry an NMITEMACTIVATE. Other notifications, and
    // these from other controls, pass only the header, with the rest of the record zeroed.
    if ((header->code == NM_CLICK || header->code == NM_DBLCLK) && IsListView(header->hwndFrom)) {
      const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      record.activate.item = activate->iItem;
      record.activate.subItem = activate->iSubItem;
      record.activate.action = Point{activate->ptAction.x, activate->ptAction.y};
    }
    return procedure(P(window), message, wParam, reinterpret_cast<std::intptr_t>(&record));
  }
  // Every other message is passed with its lParam untouched, since both sides lay it out the same.
  return procedure(P(window), message, wParam, lParam);
}

/// The system's procedure of windows of our classes and of subclassed controls.
LRESULT CALLBACK WindowStub(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WndProc procedure = ProcedureOf(window);
  // A window with no platform procedure, such as one whose class was never registered here, gets
  // default handling.
  if (procedure == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  LRESULT result = CallPlatform(procedure, window, message, wParam, lParam);
  // WM_NCDESTROY is a window's last message. The properties are removed only after the procedure
  // has seen it, so the procedure stays reachable to the end.
  if (message == WM_NCDESTROY) {
    ::RemovePropA(window, kProcProp);
    ::RemovePropA(window, kSystemProcProp);
  }
  return result;
}

/// What a subclassed control's procedure calls to reach the system's procedure it replaced.
std::intptr_t CallSystemProcedure(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
  // The system procedure saved by PlatformProcedure when the control was first subclassed. Without
  // one, default handling is used.
  auto system = reinterpret_cast<WNDPROC>(::GetPropA(H(window), kSystemProcProp));
  if (system == nullptr) return ::DefWindowProcA(H(window), message, wParam, lParam);
  return ::CallWindowProcA(system, H(window), message, wParam, lParam);
}

/// A dialog of ours: its platform procedure, and for a modal one how it ended.
struct DialogRecord {
  DlgProc procedure = nullptr;
  std::intptr_t param = 0;
  int templateId = 0;
  // A modal record lives on DialogBoxIndirectParam's stack. A modeless one is on the heap and
  // deleted at WM_NCDESTROY.
  bool modal = false;
  // Set by EndDialog. The modal loop, and the check before showing, stop on it.
  bool ended = false;
  // What DialogBoxIndirectParam answers. It stays 0 when the loop ends by WM_QUIT or the window's
  // destruction.
  std::intptr_t result = 0;
  /// While a modeless dialog is made: set when the dialog took the record.
  bool* taken = nullptr;
};

DialogRecord* DialogOf(HWND window) {
  return static_cast<DialogRecord*>(::GetPropA(window, kDialogProp));
}

INT_PTR CALLBACK DialogStub(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The record comes from the property, except at WM_INITDIALOG, where lParam carries the pointer
  // given to CreateDialogIndirectParamA.
  DialogRecord* record = DialogOf(window);
  if (message == WM_INITDIALOG) {
    record = reinterpret_cast<DialogRecord*>(lParam);
    ::SetPropA(window, kDialogProp, record);
    // Tells CreateDialogIndirectParam the dialog now owns the record, so a dialog destroyed during
    // creation is not freed twice.
    if (record->taken != nullptr) *record->taken = true;
    // The platform procedure gets the caller's own parameter as lParam, not the record.
    return record->procedure(P(window), message, wParam, record->param);
  }
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, have no record yet. FALSE leaves them
  // to the dialog manager.
  if (record == nullptr) return FALSE;
  // The zero test keeps WM_NULL, which EndDialog posts to wake the modal loop, from being taken
  // for queued input when QueuedInputMessage answers 0.
  if (message == QueuedInputMessage() && message != 0) {
    if (WindowsUser* user = WindowsUser::Get()) user->RunQueuedInput(window);
    return TRUE;
  }
  // A modeless dialog is reported closed here, with no result. A modal one is reported by
  // DialogBoxIndirectParam with its result.
  if (message == WM_DESTROY && !record->modal) {
    if (WindowsUser* user = WindowsUser::Get()) user->Closed(window, std::nullopt);
  }
  INT_PTR result = CallPlatform(record->procedure, window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::RemovePropA(window, kDialogProp);
    // The record is freed only after the procedure's last call, since CallPlatform above still
    // used it.
    if (!record->modal) delete record;  // a modal dialog's record belongs to its loop
  }
  return result;
}

// Other indexes, such as the system's own GWL values, are passed unchanged.
std::intptr_t SystemIndex(int index) {
  // The platform numbers a dialog's extra bytes as a 64-bit system does.
  if (index == dwlp::kMsgResult) return DWLP_MSGRESULT;
  if (index == dwlp::kUser) return DWLP_USER;
  return index;
}

// ---- Dialog templates in memory ----

class TemplateWriter {
 public:
  // Words are written low byte first, the layout the system reads.
  void Word(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  // The low word comes first, so a DWORD is four little-endian bytes.
  void Dword(std::uint32_t value) {
    Word(static_cast<std::uint16_t>(value & 0xFFFF));
    Word(static_cast<std::uint16_t>(value >> 16));
  }
  // Templates hold UTF-16 text even for the A functions, so the text is converted from the ANSI
  // code page. "OK" becomes 'O',0,'K',0 and then the terminating 0,0. Empty text writes only the
  // terminator.
  void Text(std::string_view text) {
    if (!text.empty()) {
      // The first call only measures the converted length; the second fills the string.
      const int length =
          ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(length), L'\0');
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
      for (wchar_t c : wide) Word(static_cast<std::uint16_t>(c));
    }
    Word(0);
  }
  // Pads with zero bytes to a multiple of four, since each item template must start on a DWORD
  // boundary.
  void AlignDword() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  /// The bytes, in DWORD-aligned storage as the system wants a template.
  std::vector<DWORD> Finish() {
    AlignDword();
    // Copying into DWORD storage makes the data pointer 4-byte aligned, whatever the byte vector's
    // alignment.
    std::vector<DWORD> out(bytes_.size() / 4);
    std::copy(bytes_.begin(), bytes_.end(), reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Writes a DLGTEMPLATE in this order: style, extended style, item count, position and size, menu,
// class and title. The point size and face follow, because DS_SETFONT is always set. Then comes
// one aligned item template per item.
std::vector<DWORD> SystemTemplate(const DialogTemplate& dialog, bool visible) {
  TemplateWriter out;
  std::uint32_t style = dialog.style | DS_SETFONT;
  // Modal dialogs are made hidden. DialogBoxIndirectParam shows them only once EndDialog has not
  // already been called during WM_INITDIALOG.
  if (!visible) style &= ~static_cast<std::uint32_t>(WS_VISIBLE);
  out.Dword(style);
  out.Dword(dialog.exStyle);
  // The count is a single word, so the template holds at most 65535 items.
  out.Word(static_cast<std::uint16_t>(dialog.items.size()));
  // Dialog units. Negative values keep their two's-complement bits in the word.
  for (std::int16_t value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) {
    out.Word(static_cast<std::uint16_t>(value));
  }
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(dialog.title);
  // The 8-point size followed by the face name, read by the system because DS_SETFONT is set.
  out.Word(8);
  out.Text("MS Sans Serif");
  for (const DialogItemTemplate& item : dialog.items) {
    out.AlignDword();
    std::uint32_t itemStyle = item.style | WS_CHILD;
    // Every item is a child window. It is visible unless the platform marks it hidden.
    if (!item.hidden) itemStyle |= WS_VISIBLE;
    out.Dword(itemStyle);
    out.Dword(item.exStyle);
    for (std::int16_t value : {item.x, item.y, item.cx, item.cy}) {
      out.Word(static_cast<std::uint16_t>(value));
    }
    // Ids are cut to 16 bits, so -1 becomes 0xFFFF. GetDlgCtrlID maps that word back to
    // id::kStatic.
    out.Word(static_cast<std::uint16_t>(item.id));
    // The class is always written as a name, never as a predefined class ordinal.
    out.Text(item.className);
    out.Text(item.text);
    out.Word(0);  // no creation data
  }
  return out.Finish();
}

// ---- Timers ----

struct TimerTable {
  std::mutex mutex;
  std::map<std::pair<HWND, UINT_PTR>, TimerProc> procedures;
};
// Allocated once and never deleted, like the class table, so timer callbacks during exit still
// find it.
TimerTable& Timers() {
  static TimerTable* table = new TimerTable();
  return *table;
}

// Every timer with a platform procedure is set with this stub. The procedure is found from the
// window and id the system reports.
VOID CALLBACK TimerStub(HWND window, UINT message, UINT_PTR id, DWORD time) {
  TimerProc procedure = nullptr;
  {
    TimerTable& timers = Timers();
    std::lock_guard guard(timers.mutex);
    auto it = timers.procedures.find({window, id});
    if (it != timers.procedures.end()) procedure = it->second;
  }
  if (procedure == nullptr) {
    // Killed from another thread: the system kills a thread's timer only on its own thread.
    ::KillTimer(window, id);
    return;
  }
  // Called outside the lock. The procedure may set or kill timers, and std::mutex would deadlock
  // if it were taken again on the same thread.
  procedure(P(window), message, id, time);
}

// ---- List view records ----

LVITEMA SystemItem(const LvItem& item) {
  // Field by field. The text pointer is shared, so for a get the system may write straight into
  // the caller's buffer.
  LVITEMA system{};
  system.mask = item.mask;
  system.iItem = item.item;
  system.iSubItem = item.subItem;
  system.state = item.state;
  system.stateMask = item.stateMask;
  system.pszText = item.text;
  system.cchTextMax = item.textMax;
  system.iImage = item.image;
  system.lParam = item.param;
  return system;
}

// mask, stateMask and textMax are not copied back. When the system pointed pszText at its own
// storage, the text is copied into the caller's buffer, at most textMax bytes with the NUL. The
// callback marker is never copied.
void PlatformItem(const LVITEMA& system, LvItem& item) {
  item.item = system.iItem;
  item.subItem = system.iSubItem;
  item.state = system.state;
  item.image = system.iImage;
  item.param = system.lParam;
  if (system.pszText != item.text && system.pszText != nullptr && item.text != nullptr &&
      item.textMax > 0 && system.pszText != LPSTR_TEXTCALLBACKA) {
    lstrcpynA(item.text, system.pszText, item.textMax);
  }
}

/// A list view message with its record translated; nullopt for one that needs none.
std::optional<LRESULT> SendToListView(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The system only reads the text when inserting a column, so casting away const does not let
    // it write there. Nothing is copied back.
    case lvm::kInsertColumn: {
      const auto* column = reinterpret_cast<const LvColumn*>(lParam);
      if (column == nullptr) break;
      LVCOLUMNA system{};
      system.mask = column->mask;
      system.fmt = column->format;
      system.cx = column->width;
      system.pszText = const_cast<char*>(column->text);
      system.iSubItem = column->subItem;
      return ::SendMessageA(list, message, wParam, reinterpret_cast<LPARAM>(&system));
    }
    case lvm::kGetItem:
    case lvm::kSetItem:
    case lvm::kInsertItem:
    case lvm::kSetItemState:
    case lvm::kGetItemText:
    case lvm::kSetItemText: {
      auto* item = reinterpret_cast<LvItem*>(lParam);
      if (item == nullptr) break;
      LVITEMA system = SystemItem(*item);
      LRESULT result = ::SendMessageA(list, message, wParam, reinterpret_cast<LPARAM>(&system));
      PlatformItem(system, *item);
      return result;
    }
    case lvm::kHitTest: {
      auto* hit = reinterpret_cast<LvHitTestInfo*>(lParam);
      if (hit == nullptr) break;
      LVHITTESTINFO system{};
      system.pt = POINT{hit->pt.x, hit->pt.y};
      LRESULT result = ::SendMessageA(list, message, wParam, reinterpret_cast<LPARAM>(&system));
      // Only the results are copied back: flags, item and subitem. The point was input.
      hit->flags = system.flags;
      hit->item = system.iItem;
      hit->subItem = system.iSubItem;
      return result;
    }
  }
  // Other list view messages, and those with a null record, go to SendMessageA untranslated.
  return std::nullopt;
}

bool IsProgressMove(UINT message) {
  return message == pbm::kSetPos || message == pbm::kDeltaPos || message == pbm::kStepIt;
}

Msg FromSystem(const MSG& system) {
  Msg message;
  message.hwnd = P(system.hwnd);
  message.message = system.message;
  message.wParam = system.wParam;
  message.lParam = system.lParam;
  message.time = system.time;
  message.pt = Point{system.pt.x, system.pt.y};
  return message;
}

MSG ToSystem(const Msg& message) {
  MSG system{};
  system.hwnd = H(message.hwnd);
  system.message = message.message;
  system.wParam = message.wParam;
  system.lParam = message.lParam;
  system.time = message.time;
  system.pt = POINT{message.pt.x, message.pt.y};
  return system;
}

Rect FromSystem(const RECT& rect) {
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

/// The thread's message box under way, told to the scripted user when the system activates it.
struct PendingBox {
  std::uint32_t type = 0;
  HWND box = nullptr;
  HHOOK hook = nullptr;
  bool told = false;  ///< the scripted user knows of the box
};
// Per thread, so boxes on different threads never meet. A nested box on one thread saves and
// restores the outer one in MessageBox.
thread_local PendingBox* pendingBox = nullptr;

// Arms the box's idle timer; each re-arm reuses the same id.
constexpr UINT_PTR kScriptTimerId = 0x54564C;  // the scripted user's timer of a message box

// A 0 ms timer's WM_TIMER comes only once the box's loop has nothing else queued, so the first
// call means the box is waiting for input. The timer is killed at once, so each arming fires only
// once.
VOID CALLBACK MessageBoxIdle(HWND box, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(box, id);
  WindowsUser* user = WindowsUser::Get();
  if (user == nullptr) return;
  // Told when it first waits for input: by then the box has its default button and focus.
  if (pendingBox != nullptr && pendingBox->box == box && !pendingBox->told) {
    pendingBox->told = true;
    user->MessageBoxOpened(box, pendingBox->type);
  }
  std::optional<std::uint32_t> waitMs;
  // True means the scripted user acted. Then it is asked again at once. Otherwise the wait it set
  // applies, and with none the timer is not re-armed.
  if (user->Idle(box, waitMs)) {
    waitMs = 0;
  }
  // Asked again when the box's loop is idle once more (or after the wait).
  if (waitMs && ::IsWindow(box)) ::SetTimer(box, id, *waitMs, &MessageBoxIdle);
}

LRESULT CALLBACK MessageBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  PendingBox* pending = pendingBox;
  if (pending == nullptr) return 0;
  // The first window of the dialog class "#32770" activated during the MessageBoxA call is taken
  // for the box. Later activations are ignored once `box` is set.
  if (code == HCBT_ACTIVATE && pending->box == nullptr &&
      ClassOf(reinterpret_cast<HWND>(wParam)) == "#32770") {
    pending->box = reinterpret_cast<HWND>(wParam);
    ::SetTimer(pending->box, kScriptTimerId, 0, &MessageBoxIdle);
  }
  // Every hook event is passed on, whatever this hook did with it.
  return ::CallNextHookEx(pending->hook, code, wParam, lParam);
}

class WindowsUi final : public Ui {
 public:
  WindowsUi() { InitCommonControlsOnce(); }

  // Every class gets WindowStub as its system procedure. The platform procedure is recorded under
  // the lowered name. The background is the button-face colour, passed as the system's colour
  // index plus one.
  bool RegisterClass(const WndClass& windowClass) override {
    WNDCLASSA system{};
    system.style = windowClass.style;
    system.lpfnWndProc = &WindowStub;
    system.hInstance = ThisModule();
    system.hCursor = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(windowClass.cursor));
    system.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    system.lpszClassName = windowClass.className.c_str();
    ClassTable& classes = Classes();
    // Held across RegisterClassA and the insertion, so a window of the class made on another
    // thread finds its procedure in ProcedureOf rather than an empty table.
    std::lock_guard guard(classes.mutex);
    if (::RegisterClassA(&system) == 0) return false;
    // A duplicate name fails in RegisterClassA, so an existing entry is never overwritten.
    classes.procedures[Lower(windowClass.className)] = windowClass.wndProc;
    return true;
  }

  HWnd CreateWindowEx(std::uint32_t exStyle, std::string_view className,
                      std::string_view windowName, std::uint32_t style, int x, int y, int width,
                      int height, HWnd parent, std::intptr_t id,
                      std::intptr_t createParam) override {
    const std::string name(className);
    const std::string title(windowName);
    // For a child window the system reads hMenu as the control id. A top-level window gets no menu
    // and ignores `id`.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(id) : nullptr;
    return P(::CreateWindowExA(exStyle, name.c_str(), title.c_str(), style, x, y, width, height,
                               H(parent), menu, ThisModule(),
                               reinterpret_cast<void*>(createParam)));
  }
  bool DestroyWindow(HWnd window) override { return ::DestroyWindow(H(window)) != FALSE; }
  bool IsWindow(HWnd window) override {
    // kNone answers false without asking the system.
    return window != HWnd::kNone && ::IsWindow(H(window)) != FALSE;
  }
  HWnd FindWindow(std::string_view className, std::string_view windowName) override {
    const std::string name(className);
    const std::string title(windowName);
    // An empty class name passes null, which matches windows of any class.
    return P(::FindWindowA(name.empty() ? nullptr : name.c_str(), title.c_str()));
  }
  HWnd GetParent(HWnd window) override {
    HWND system = H(window);
    // A child answers its real parent. A top-level window answers its owner, which is null for an
    // unowned window.
    if (::GetWindowLongA(system, GWL_STYLE) & WS_CHILD) return P(::GetAncestor(system, GA_PARENT));
    return P(::GetWindow(system, GW_OWNER));
  }
  HWnd GetDlgItem(HWnd dialog, int id) override {
    // Cut to 16 bits, as the template stored it, so id::kStatic's -1 finds the 0xFFFF item.
    return P(::GetDlgItem(H(dialog), static_cast<int>(static_cast<std::uint16_t>(id))));
  }
  int GetDlgCtrlID(HWnd window) override {
    const int id = ::GetDlgCtrlID(H(window));
    return id == 0xFFFF ? id::kStatic : id;  // the template's word of IDC_STATIC
  }
  std::uint32_t GetWindowThreadId(HWnd window) override {
    return ::GetWindowThreadProcessId(H(window), nullptr);
  }

  bool SetWindowText(HWnd window, std::string_view text) override {
    const bool done = ::SetWindowTextA(H(window), std::string(text).c_str()) != FALSE;
    // The scripted user is told even when the system call failed.
    TellTextChanged(H(window));
    return done;
  }
  int GetWindowText(HWnd window, std::span<char> buffer) override {
    // An empty buffer answers 0 without calling the system.
    if (buffer.empty()) return 0;
    return ::GetWindowTextA(H(window), buffer.data(), static_cast<int>(buffer.size()));
  }
  int GetWindowTextLength(HWnd window) override { return ::GetWindowTextLengthA(H(window)); }
  bool SetDlgItemText(HWnd dialog, int id, std::string_view text) override {
    return SetWindowText(GetDlgItem(dialog, id), text);
  }
  std::uint32_t GetDlgItemText(HWnd dialog, int id, std::span<char> buffer) override {
    return static_cast<std::uint32_t>(GetWindowText(GetDlgItem(dialog, id), buffer));
  }
  bool SetDlgItemInt(HWnd dialog, int id, std::uint32_t value, bool isSigned) override {
    const bool done = ::SetDlgItemInt(H(dialog), id, value, isSigned) != FALSE;
    // The text is told changed for the control, not the dialog, since the number became the
    // control's text.
    TellTextChanged(H(GetDlgItem(dialog, id)));
    return done;
  }
  std::uint32_t GetDlgItemInt(HWnd dialog, int id, bool* translated, bool isSigned) override {
    BOOL ok = FALSE;
    const UINT value = ::GetDlgItemInt(H(dialog), id, &ok, isSigned);
    if (translated != nullptr) *translated = ok != FALSE;
    return value;
  }
  bool CheckDlgButton(HWnd dialog, int id, std::uint32_t check) override {
    return ::CheckDlgButton(H(dialog), id, check) != FALSE;
  }
  std::uint32_t IsDlgButtonChecked(HWnd dialog, int id) override {
    return ::IsDlgButtonChecked(H(dialog), id);
  }

  bool ShowWindow(HWnd window, int command) override {
    return ::ShowWindow(H(window), command) != FALSE;
  }
  bool EnableWindow(HWnd window, bool enable) override {
    return ::EnableWindow(H(window), enable) != FALSE;
  }
  bool IsWindowVisible(HWnd window) override { return ::IsWindowVisible(H(window)) != FALSE; }
  bool IsWindowEnabled(HWnd window) override { return ::IsWindowEnabled(H(window)) != FALSE; }
  HWnd SetFocus(HWnd window) override { return P(::SetFocus(H(window))); }
  HWnd GetFocus() override { return P(::GetFocus()); }
  bool UpdateWindow(HWnd window) override { return ::UpdateWindow(H(window)) != FALSE; }

  std::intptr_t GetWindowLongPtr(HWnd window, int index) override {
    HWND system = H(window);
    // Answers the platform procedure, or CallSystemProcedure for a control not of our classes,
    // never the system's stub.
    if (index == gwlp::kWndProc) return reinterpret_cast<std::intptr_t>(PlatformProcedure(system));
    // The dialog procedure comes from the record. The system's own dialog procedure is always
    // DialogStub.
    if (index == dwlp::kDlgProc) {
      DialogRecord* record = DialogOf(system);
      return record ? reinterpret_cast<std::intptr_t>(record->procedure) : 0;
    }
    return ::GetWindowLongPtrA(system, SystemIndex(index));
  }
  std::intptr_t SetWindowLongPtr(HWnd window, int index, std::intptr_t value) override {
    HWND system = H(window);
    if (index == gwlp::kWndProc) {
      WndProc previous = PlatformProcedure(system);
      // Fails with 0, changing nothing, for a window that no longer exists or a null new
      // procedure. PlatformProcedure, called just above, has already saved a control's system
      // procedure.
      if (previous == nullptr || value == 0) return 0;
      ::SetPropA(system, kProcProp, reinterpret_cast<HANDLE>(value));
      // Subclasses a control: for an edit control, previous is CallSystemProcedure, the edit
      // procedure is saved, and WindowStub replaces it. The caller reaches the edit procedure by
      // calling previous.
      if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(system, GWLP_WNDPROC)) != &WindowStub) {
        ::SetWindowLongPtrA(system, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowStub));
      }
      return reinterpret_cast<std::intptr_t>(previous);
    }
    if (index == dwlp::kDlgProc) {
      DialogRecord* record = DialogOf(system);
      if (record == nullptr) return 0;
      // The dialog manager keeps calling DialogStub, which reads the new procedure from the record
      // on its next message.
      return reinterpret_cast<std::intptr_t>(
          std::exchange(record->procedure, reinterpret_cast<DlgProc>(value)));
    }
    if (index == gwlp::kStyle) {
      // The system keeps a shown or hidden window's flag without painting it; show or hide it.
      const LONG_PTR before = ::GetWindowLongPtrA(system, GWL_STYLE);
      ::SetWindowLongPtrA(system, GWL_STYLE,
                          static_cast<LONG_PTR>(value & ~WS_VISIBLE) | (before & WS_VISIBLE));
      // Example: a visible window given a style without WS_VISIBLE keeps the flag when the style
      // is written, and SW_HIDE then clears it and hides the window. SW_SHOWNA shows without
      // activating.
      if ((before ^ value) & WS_VISIBLE) {
        ::ShowWindow(system, (value & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
      }
      ::InvalidateRect(system, nullptr, TRUE);
      // Answers the style as it was before the call.
      return before;
    }
    return ::SetWindowLongPtrA(system, SystemIndex(index), value);
  }
  std::intptr_t GetClassLongPtr(HWnd window, int index) override {
    // Class indexes are passed unchanged, with no translation.
    return static_cast<std::intptr_t>(::GetClassLongPtrA(H(window), index));
  }
  std::intptr_t SetClassLongPtr(HWnd window, int index, std::intptr_t value) override {
    return static_cast<std::intptr_t>(::SetClassLongPtrA(H(window), index, value));
  }
  std::intptr_t CallWindowProc(WndProc procedure, HWnd window, std::uint32_t message,
                               std::uintptr_t wParam, std::intptr_t lParam) override {
    // Procedures here are platform procedures whose arguments are already in the platform's
    // layout, so they are called directly. Null answers 0.
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
  }
  std::intptr_t DefWindowProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) override {
    return ::DefWindowProcA(H(window), message, wParam, lParam);
  }
  bool GetWindowRect(HWnd window, Rect& rect) override {
    RECT system{};
    if (!::GetWindowRect(H(window), &system)) return false;
    rect = FromSystem(system);
    return true;
  }
  bool GetClientRect(HWnd window, Rect& rect) override {
    RECT system{};
    if (!::GetClientRect(H(window), &system)) return false;
    rect = FromSystem(system);
    return true;
  }
  bool SetWindowPos(HWnd window, HWnd insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags) override {
    return ::SetWindowPos(H(window), H(insertAfter), x, y, width, height, flags) != FALSE;
  }
  bool MoveWindow(HWnd window, int x, int y, int width, int height, bool repaint) override {
    return ::MoveWindow(H(window), x, y, width, height, repaint) != FALSE;
  }
  bool ScreenToClient(HWnd window, Point& point) override {
    POINT system{point.x, point.y};
    if (!::ScreenToClient(H(window), &system)) return false;
    point = Point{system.x, system.y};
    return true;
  }
  bool ClientToScreen(HWnd window, Point& point) override {
    POINT system{point.x, point.y};
    if (!::ClientToScreen(H(window), &system)) return false;
    point = Point{system.x, system.y};
    return true;
  }
  bool MapDialogRect(HWnd dialog, Rect& rect) override {
    RECT system{rect.left, rect.top, rect.right, rect.bottom};
    if (!::MapDialogRect(H(dialog), &system)) return false;
    rect = FromSystem(system);
    return true;
  }
  std::uint32_t GetDialogBaseUnits() override {
    return static_cast<std::uint32_t>(::GetDialogBaseUnits());
  }

  std::intptr_t SendMessage(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) override {
    HWND system = H(window);
    // Only list view messages to a list view are translated. Those SendToListView does not handle
    // fall through to a plain send.
    if (message >= LVM_FIRST && message < LVM_FIRST + 0x100 && IsListView(system)) {
      if (auto result = SendToListView(system, message, wParam, lParam)) return *result;
    }
    const LRESULT result = ::SendMessageA(system, message, wParam, lParam);
    if (message == WM_SETTEXT) TellTextChanged(system);
    if (IsProgressMove(message)) {
      if (WindowsUser* user = WindowsUser::Get()) {
        // The position read back with PBM_GETPOS is reported against the control's top-level
        // window, whichever of the three messages moved it.
        user->ProgressChanged(::GetAncestor(system, GA_ROOT),
                              static_cast<int>(::SendMessageA(system, PBM_GETPOS, 0, 0)));
      }
    }
    return result;
  }
  std::intptr_t SendDlgItemMessage(HWnd dialog, int id, std::uint32_t message,
                                   std::uintptr_t wParam, std::intptr_t lParam) override {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
  }
  bool PostMessage(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam) override {
    return ::PostMessageA(H(window), message, wParam, lParam) != FALSE;
  }
  bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) override {
    return ::PostThreadMessageA(threadId, message, wParam, lParam) != FALSE;
  }
  void PostQuitMessage(int exitCode) override { ::PostQuitMessage(exitCode); }
  int GetMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last) override {
    MSG system{};
    const BOOL result = ::GetMessageA(&system, H(window), first, last);
    // The message is converted even on failure. Then it holds the zeroed MSG.
    message = FromSystem(system);
    return result > 0 ? 1 : 0;  // -1, a bad window, ends the loop as WM_QUIT does
  }
  bool PeekMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last,
                   std::uint32_t removeFlags) override {
    MSG system{};
    if (!::PeekMessageA(&system, H(window), first, last, removeFlags)) return false;
    message = FromSystem(system);
    return true;
  }
  bool WaitMessage() override { return ::WaitMessage() != FALSE; }
  bool TranslateMessage(const Msg& message) override {
    MSG system = ToSystem(message);
    return ::TranslateMessage(&system) != FALSE;
  }
  std::intptr_t DispatchMessage(const Msg& message) override {
    MSG system = ToSystem(message);
    return ::DispatchMessageA(&system);
  }
  bool IsDialogMessage(HWnd dialog, const Msg& message) override {
    MSG system = ToSystem(message);
    return ::IsDialogMessageA(H(dialog), &system) != FALSE;
  }
  std::uint32_t GetMessagePos() override { return ::GetMessagePos(); }

  std::uintptr_t SetTimer(HWnd window, std::uintptr_t id, std::uint32_t elapseMs,
                          TimerProc procedure) override {
    TimerTable& timers = Timers();
    std::lock_guard guard(timers.mutex);
    // With a procedure the system calls TimerStub. Without one it posts WM_TIMER. The lock keeps
    // the call and the table entry together, against TimerStub and KillTimer on other threads.
    const UINT_PTR made = ::SetTimer(H(window), id, elapseMs, procedure ? &TimerStub : nullptr);
    if (made == 0) return 0;
    // A window's timer keeps its id (SetTimer answers 1 for it); a thread timer gets one.
    const UINT_PTR key = window == HWnd::kNone ? made : id;
    if (procedure != nullptr) {
      timers.procedures[{H(window), key}] = procedure;
    } else {
      // Setting a known timer again without a procedure drops its old procedure.
      timers.procedures.erase({H(window), key});
    }
    return made;
  }
  bool KillTimer(HWnd window, std::uintptr_t id) override {
    TimerTable& timers = Timers();
    std::lock_guard guard(timers.mutex);
    // Both steps always run. The answer is true if either the table or the system knew the timer.
    const bool known = timers.procedures.erase({H(window), id}) > 0;
    // From another thread the system does not find the thread's timer: its next tick kills it.
    const bool killed = ::KillTimer(H(window), id) != FALSE;
    return known || killed;
  }

  std::intptr_t DialogBoxIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                       DlgProc procedure, std::intptr_t param) override {
    // The record is on this call's stack. DialogStub never deletes a modal record, so it remains
    // valid after the window is destroyed.
    DialogRecord record;
    record.procedure = procedure;
    record.param = param;
    record.templateId = dialogTemplate.id;
    record.modal = true;
    const std::vector<DWORD> bytes = SystemTemplate(dialogTemplate, false);
    HWND dialog =
        ::CreateDialogIndirectParamA(ThisModule(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                     H(owner), &DialogStub, reinterpret_cast<LPARAM>(&record));
    // -1 reports a dialog that could not be made.
    if (dialog == nullptr) return -1;
    HWND ownerWindow = H(owner);
    // The owner is disabled only if it was enabled, so only then is it enabled again.
    const bool disableOwner = ownerWindow != nullptr && ::IsWindowEnabled(ownerWindow);
    if (disableOwner) ::EnableWindow(ownerWindow, FALSE);
    WindowsUser* user = WindowsUser::Get();
    // EndDialog called during WM_INITDIALOG sets `ended`. The dialog is then never shown and the
    // loop is skipped, but its closing is still reported with the result.
    if (!record.ended) {
      ::ShowWindow(dialog, SW_SHOW);
      if (user != nullptr) user->DialogOpened(dialog, record.templateId, true);
      RunModalLoop(dialog, record, user);
    }
    if (user != nullptr) user->Closed(dialog, record.result);
    // The owner is re-enabled before DestroyWindow, so it can take activation back as the dialog
    // goes.
    if (disableOwner) ::EnableWindow(ownerWindow, TRUE);
    ::DestroyWindow(dialog);
    return record.result;
  }
  HWnd CreateDialogIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                 DlgProc procedure, std::intptr_t param) override {
    // On the heap, since it must outlive this call. Once taken, it is deleted by DialogStub at
    // WM_NCDESTROY.
    auto* record = new DialogRecord;
    record->procedure = procedure;
    record->param = param;
    record->templateId = dialogTemplate.id;
    bool taken = false;
    // Points at a local, so it is cleared at once after creation returns.
    record->taken = &taken;
    const std::vector<DWORD> bytes = SystemTemplate(dialogTemplate, true);
    HWND dialog =
        ::CreateDialogIndirectParamA(ThisModule(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                     H(owner), &DialogStub, reinterpret_cast<LPARAM>(record));
    if (dialog == nullptr) {
      // A dialog destroyed while it was made freed its record with itself.
      if (!taken) delete record;
      return HWnd::kNone;
    }
    record->taken = nullptr;
    if (WindowsUser* user = WindowsUser::Get()) {
      user->DialogOpened(dialog, record->templateId, false);
    }
    return P(dialog);
  }
  bool EndDialog(HWnd dialog, std::intptr_t result) override {
    HWND system = H(dialog);
    DialogRecord* record = DialogOf(system);
    if (record == nullptr) return false;
    // A modeless dialog goes to the system's EndDialog. The record's fields are only for modal
    // ones.
    if (!record->modal) return ::EndDialog(system, result) != FALSE;
    record->ended = true;
    record->result = result;
    ::ShowWindow(system, SW_HIDE);
    ::PostMessageA(system, WM_NULL, 0, 0);  // wakes the loop
    return true;
  }
  int MessageBox(HWnd owner, std::string_view text, std::string_view caption,
                 std::uint32_t type) override {
    const std::string body(text);
    const std::string title(caption);
    WindowsUser* user = WindowsUser::Get();
    // Without a scripted user the box is shown with no hook.
    if (user == nullptr) return ::MessageBoxA(H(owner), body.c_str(), title.c_str(), type);
    PendingBox pending;
    pending.type = type;
    pending.hook = ::SetWindowsHookExA(WH_CBT, &MessageBoxHook, nullptr, ::GetCurrentThreadId());
    // The outer pending box, from a box already open on this thread, is restored once this one
    // returns.
    PendingBox* outer = std::exchange(pendingBox, &pending);
    const int result = ::MessageBoxA(H(owner), body.c_str(), title.c_str(), type);
    pendingBox = outer;
    if (pending.hook != nullptr) ::UnhookWindowsHookEx(pending.hook);
    // The scripted user hears of the closing only if it was told of the opening.
    if (pending.told) user->Closed(pending.box, result);
    return result;
  }

  HCursor LoadCursor(std::uint32_t cursorId) override {
    // Only these four system cursors can be loaded. Any other id answers kNone.
    switch (cursorId) {
      case idc::kArrow:
      case idc::kIBeam:
      case idc::kWait:
      case idc::kAppStarting:
        return static_cast<HCursor>(reinterpret_cast<std::uintptr_t>(
            ::LoadCursorA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(cursorId)))));
    }
    return HCursor::kNone;
  }
  HCursor SetCursor(HCursor cursor) override {
    return static_cast<HCursor>(reinterpret_cast<std::uintptr_t>(
        ::SetCursor(reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(cursor)))));
  }
  HCursor GetCursor() override {
    return static_cast<HCursor>(reinterpret_cast<std::uintptr_t>(::GetCursor()));
  }
  bool GetCursorPos(Point& point) override {
    POINT system{};
    if (!::GetCursorPos(&system)) return false;
    point = Point{system.x, system.y};
    return true;
  }
  bool SetCursorPos(int x, int y) override { return ::SetCursorPos(x, y) != FALSE; }
  bool MessageBeep(std::uint32_t type) override {
    // The scripted user is told of the beep even if the system's beep fails.
    if (WindowsUser* user = WindowsUser::Get()) user->Beep(type);
    return ::MessageBeep(type) != FALSE;
  }
  int GetSystemMetrics(int index) override { return ::GetSystemMetrics(index); }
  HDc GetDC(HWnd window) override {
    return static_cast<HDc>(reinterpret_cast<std::uintptr_t>(::GetDC(H(window))));
  }
  int ReleaseDC(HWnd window, HDc dc) override {
    return ::ReleaseDC(H(window), reinterpret_cast<HDC>(static_cast<std::uintptr_t>(dc)));
  }
  int GetDeviceCaps(HDc dc, int index) override {
    return ::GetDeviceCaps(reinterpret_cast<HDC>(static_cast<std::uintptr_t>(dc)), index);
  }
  bool GetTextExtentPoint32(HDc dc, std::string_view text, Size& size) override {
    SIZE system{};
    if (!::GetTextExtentPoint32A(reinterpret_cast<HDC>(static_cast<std::uintptr_t>(dc)),
                                 text.data(), static_cast<int>(text.size()), &system)) {
      return false;
    }
    size = Size{system.cx, system.cy};
    return true;
  }

  HImageList ImageListCreate(int cx, int cy, std::uint32_t flags, int initial, int grow) override {
    // A zero or negative image size answers kNone without calling the system.
    if (cx <= 0 || cy <= 0) return HImageList::kNone;
    return ToPlatform(::ImageList_Create(cx, cy, flags, initial, grow));
  }
  int ImageListAddMasked(HImageList list, const Bitmap& bitmap, ColorRef maskColour) override {
    HIMAGELIST system = SystemList(list);
    int cx = 0;
    int cy = 0;
    if (system == nullptr || !::ImageList_GetIconSize(system, &cx, &cy)) return -1;
    // The bitmap must be at least one image wide and must have a palette of 1 to 256 colours and
    // enough pixels. ImageList_AddMasked cuts it into images of the list's width: 48 pixels wide
    // at 16 adds three and answers the first's index.
    if (bitmap.width < cx || bitmap.height <= 0 || bitmap.palette.empty() ||
        bitmap.palette.size() > 256 ||
        bitmap.pixels.size() <
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
      return -1;
    }
    for (std::uint8_t pixel : bitmap.pixels) {
      // Each pixel is a palette index, so one past the palette is rejected before the DIB is
      // built.
      if (pixel >= bitmap.palette.size()) return -1;
    }
    HBITMAP made = MakeDib(bitmap);
    if (made == nullptr) return -1;
    const int first = ::ImageList_AddMasked(system, made, maskColour);
    ::DeleteObject(made);
    return first;
  }
  int ImageListGetImageCount(HImageList list) override {
    HIMAGELIST system = SystemList(list);
    return system ? ::ImageList_GetImageCount(system) : 0;
  }
  bool ImageListGetImage(HImageList list, int index, ImageListImage& image) override;
  bool ImageListDestroy(HImageList list) override {
    HIMAGELIST system = SystemList(list);
    return system != nullptr && ::ImageList_Destroy(system) != FALSE;
  }

 private:
  static HImageList ToPlatform(HIMAGELIST list) {
    return static_cast<HImageList>(reinterpret_cast<std::uintptr_t>(list));
  }
  static HIMAGELIST SystemList(HImageList list) {
    return reinterpret_cast<HIMAGELIST>(static_cast<std::uintptr_t>(list));
  }

  /// A device-independent bitmap of 8 bits per pixel with the bitmap's colour table.
  static HBITMAP MakeDib(const Bitmap& bitmap) {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = bitmap.width;
    info.header.biHeight = -bitmap.height;  // rows from the top
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = static_cast<DWORD>(bitmap.palette.size());
    for (std::size_t i = 0; i < bitmap.palette.size(); ++i) {
      const ColorRef colour = bitmap.palette[i];
      // RGBQUAD is blue, green, red. Bits 16 to 23 of the colour go to blue and bits 0 to 7 to
      // red, the COLORREF order.
      info.colours[i] =
          RGBQUAD{static_cast<BYTE>((colour >> 16) & 0xFF), static_cast<BYTE>((colour >> 8) & 0xFF),
                  static_cast<BYTE>(colour & 0xFF), 0};
    }
    void* bits = nullptr;
    HBITMAP made = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (made == nullptr || bits == nullptr) return made;
    // DIB rows are padded to 4 bytes: width 10 gives a stride of 12.
    const std::size_t stride = (static_cast<std::size_t>(bitmap.width) + 3) & ~std::size_t{3};
    for (std::int32_t row = 0; row < bitmap.height; ++row) {
      std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width,
                  bitmap.width,
                  static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(row) * stride);
    }
    ::GdiFlush();
    return made;
  }

  /// The platform procedure of a window: its own, or (keeping the system's for the subclass
  /// to call) the one that reaches the system's procedure of a control.
  static WndProc PlatformProcedure(HWND window) {
    // A destroyed window answers null, which makes SetWindowLongPtr fail.
    if (!::IsWindow(window)) return nullptr;
    if (WndProc procedure = ProcedureOf(window)) return procedure;
    auto system = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC));
    // A window already routed through WindowStub keeps the system procedure saved before.
    if (system != &WindowStub)
      ::SetPropA(window, kSystemProcProp, reinterpret_cast<HANDLE>(system));
    return &CallSystemProcedure;
  }

  /// Runs until EndDialog, WM_QUIT (posted again for the loop outside; the dialog then ends
  /// with 0, as the system's own dialog boxes do) or the dialog's destruction.
  static void RunModalLoop(HWND dialog, DialogRecord& record, WindowsUser* user) {
    // `ended` is tested first, so the loop stops as soon as EndDialog has run, even with messages
    // still queued.
    while (!record.ended && ::IsWindow(dialog)) {
      MSG message{};
      if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
          return;
        }
        // IsDialogMessageA gives the dialog its keyboard handling: tab between controls, and Enter
        // and Escape.
        if (!::IsDialogMessageA(dialog, &message)) {
          ::TranslateMessage(&message);
          ::DispatchMessageA(&message);
        }
        continue;
      }
      std::optional<std::uint32_t> waitMs;
      // True means the scripted user acted, so the queue is read again without waiting.
      if (user != nullptr && user->Idle(dialog, waitMs)) continue;
      // The scripted user may have ended the dialog inside Idle.
      if (record.ended) break;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs ? *waitMs : INFINITE, QS_ALLINPUT);
    }
  }

  static void TellTextChanged(HWND window) {
    if (WindowsUser* user = WindowsUser::Get()) user->TextChanged(window);
  }
};

// The image list's whole bitmap is read as top-down 32-bit pixels, then the image's rectangle is
// copied out row by row.
bool WindowsUi::ImageListGetImage(HImageList list, int index, ImageListImage& image) {
  HIMAGELIST system = SystemList(list);
  IMAGEINFO info{};
  if (system == nullptr || !::ImageList_GetImageInfo(system, index, &info)) return false;
  const int width = info.rcImage.right - info.rcImage.left;
  const int height = info.rcImage.bottom - info.rcImage.top;
  auto read = [&](HBITMAP bitmap, std::vector<std::uint32_t>& pixels) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    BITMAP shape{};
    ::GetObjectA(bitmap, sizeof shape, &shape);
    format.bmiHeader.biWidth = shape.bmWidth;
    format.bmiHeader.biHeight = -shape.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    const auto stride = static_cast<std::size_t>(shape.bmWidth);
    // At 32 bits per pixel a row needs no padding, so the stride is the width in pixels.
    std::vector<std::uint32_t> all(stride * static_cast<std::size_t>(shape.bmHeight));
    HDC dc = ::GetDC(nullptr);
    const int rows = ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(shape.bmHeight), all.data(),
                                 &format, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    // GetDIBits reading no rows fails the whole call for the colours. For the mask it only drops
    // transparency.
    if (rows == 0) return false;
    pixels.clear();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels.push_back(all[static_cast<std::size_t>(info.rcImage.top + y) * stride +
                             static_cast<std::size_t>(info.rcImage.left + x)]);
      }
    }
    return true;
  };
  std::vector<std::uint32_t> colours;
  std::vector<std::uint32_t> mask;
  if (!read(info.hbmImage, colours)) return false;
  // A list without a mask, or a mask that cannot be read, leaves every pixel opaque.
  const bool masked = info.hbmMask != nullptr && read(info.hbmMask, mask);
  image.width = width;
  image.height = height;
  image.colours.clear();
  image.transparent.clear();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t quad = colours[i];  // 0x00RRGGBB
    image.colours.push_back(Rgb(static_cast<std::uint8_t>((quad >> 16) & 0xFF),
                                static_cast<std::uint8_t>((quad >> 8) & 0xFF),
                                static_cast<std::uint8_t>(quad & 0xFF)));
    // A non-black mask pixel marks the colour pixel at the same index transparent.
    image.transparent.push_back(masked && (mask[i] & 0xFFFFFF) != 0);
  }
  return true;
}

}  // namespace

std::unique_ptr<Ui> MakeUi() {
  return std::make_unique<WindowsUi>();
}

}  // namespace plat::win32
