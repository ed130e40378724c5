// The scripted user on Windows and its transcript, log\ui.log of the machine folder (lines
// ended by CR LF). The script's lines and their quoting are the stand-in's
// (platform/standin/ui_script.h); what the user does with a box is done with the system's own
// messages: a press is a button's BM_CLICK, typing is WM_CHAR, a paste EM_REPLACESEL, a click on
// a list's row the mouse button's messages posted to the list with the cursor moved there.
#include "platform/win32/ui_user.h"

// windows.h first: the common controls need its types.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/standin/ini_text.h"
#include "platform/standin/ui_script.h"
#include "platform/ui_messages.h"
#include "platform/win32/win32_machine.h"

namespace plat::win32 {

using standin::ContainsNoCase;
using standin::IsNumber;
using standin::Quote;
using standin::ScriptAction;
using standin::ScriptLine;
using standin::Seconds;
using standin::WithoutAmpersands;

UINT QueuedInputMessage() {
  static const UINT message = ::RegisterWindowMessageA("TolvaneScriptedInput");
  return message;
}

namespace {

constexpr int kScriptExitCode = 70;
constexpr DWORD kMaxScriptBytes = 1024 * 1024;

// Sizes the buffer one past the reported length for the terminator, then shrinks it to the count
// GetWindowTextA actually copied, which can be less than the reported length.
std::string TextOf(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

// Lower-cases the class name so the comparisons against "static", "button", "syslistview32" and so
// on match however the class was registered; a name longer than 63 characters is cut short by the
// buffer.
std::string ClassOf(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::uint32_t Style(HWND window) {
  return static_cast<std::uint32_t>(::GetWindowLongA(window, GWL_STYLE));
}

// A control whose id reads back as 0xFFFF is reported as id::kStatic; Control maps id::kStatic
// back to 0xFFFF when looking a control up, so the two stay in step.
int IdOf(HWND window) {
  const int id = ::GetDlgCtrlID(window);
  return id == 0xFFFF ? id::kStatic : id;
}

// Lists only the box's direct children, in z-order; controls nested inside a child window are not
// included.
std::vector<HWND> Children(HWND box) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

// Appends one indented, quoted line per entry to `lines` and returns the summary for the control's
// own line, e.g. " 3 entries, selected 1" for three entries with the second selected. The
// selection part is left out when the selection message returns a negative value, which is what
// these controls return with nothing selected.
std::string Entries(HWND control, UINT countMessage, UINT lengthMessage, UINT textMessage,
                    UINT selectionMessage, std::string& lines) {
  const auto count = static_cast<int>(::SendMessageA(control, countMessage, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = ::SendMessageA(control, lengthMessage, static_cast<WPARAM>(i), 0);
    // A negative length (an error from the control) is clamped to zero, so the string still gets
    // one byte for the terminator.
    std::string entry(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    ::SendMessageA(control, textMessage, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(entry.data()));
    // Trims to the terminated text because the control may write fewer characters than the length
    // it reported.
    entry.resize(std::char_traits<char>::length(entry.c_str()));
    lines += "\n    " + Quote(entry);
  }
  std::string head = " " + std::to_string(count) + (count == 1 ? " entry" : " entries");
  // Only list boxes are asked for a horizontal extent; a zero extent is not shown.
  if (countMessage == LB_GETCOUNT) {
    if (auto extent = ::SendMessageA(control, LB_GETHORIZONTALEXTENT, 0, 0); extent != 0) {
      head += ", extent " + std::to_string(extent);
    }
  }
  const auto selected = ::SendMessageA(control, selectionMessage, 0, 0);
  if (selected >= 0) head += ", selected " + std::to_string(selected);
  return head;
}

/// The text of a list view's row in a column (sub-item), up to 255 characters.
std::string ListViewText(HWND list, int row, int column) {
  // LVM_GETITEMTEXTA reads only iSubItem, pszText and cchTextMax from the item, so no mask is
  // needed here.
  char text[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

/// How many columns a list view has (its header's items).
int ListViewColumns(HWND list) {
  // Without a header the list view counts as having no columns.
  HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Writes one line per column (title, justification, width) and then one per row into `lines`, and
// returns a summary such as " 2 columns, 3 rows" for the control's own line.
std::string ListViewRows(HWND list, std::string& lines) {
  const int columns = ListViewColumns(list);
  const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int c = 0; c < columns; ++c) {
    char text[256] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    // Only the justification bits of fmt decide the word; any other format value falls to "left".
    const int justify = column.fmt & LVCFMT_JUSTIFYMASK;
    lines += "\n    column " + std::to_string(c) + " " + Quote(text) + " " +
             (justify == LVCFMT_RIGHT    ? "right"
              : justify == LVCFMT_CENTER ? "center"
                                         : "left") +
             " " + std::to_string(column.cx);
  }
  for (int r = 0; r < rows; ++r) {
    const auto state = static_cast<std::uint32_t>(::SendMessageA(
        list, LVM_GETITEMSTATE, static_cast<WPARAM>(r), LVIS_STATEIMAGEMASK | LVIS_SELECTED));
    // The state image index sits in bits 12 to 15 of the item state, so shifting by 12 and masking
    // with 0xF yields it; 0 means the row has no state image.
    lines += "\n    row " + std::to_string(r) + " state " + std::to_string((state >> 12) & 0xF);
    // At least column 0 is read, so a list view without a header still shows each row's main text.
    for (int c = 0; c < std::max(columns, 1); ++c) lines += " " + Quote(ListViewText(list, r, c));
    if (state & LVIS_SELECTED) lines += " selected";
  }
  return " " + std::to_string(columns) + " columns, " + std::to_string(rows) + " rows";
}

/// One control as the transcript shows it (and, for lists, the lines of its entries).
std::string DescribeControl(HWND control, bool inMessageBox) {
  // Builds "  <kind> <id> ..." followed by the flags, then any entry lines, so a list's flags stay
  // on its first line and its entries follow on their own lines.
  const std::string kind = ClassOf(control);
  const std::uint32_t style = Style(control);
  const std::string id = std::to_string(IdOf(control));
  std::string line = "  ";
  std::string flags;
  std::string lines;
  if (kind == "static") {
    // Inside a message box a static is shown as plain "text" with no id.
    line += (inMessageBox ? std::string("text") : "static " + id) + " " + Quote(TextOf(control));
    if (style & SS_CENTERIMAGE) flags += " centerimage";
  } else if (kind == "button") {
    const std::uint32_t type = style & bs::kTypeMask;
    if (type == bs::kGroupBox) {
      line += "group " + id;
    } else if (type == bs::kPushButton || type == bs::kDefPushButton) {
      line += "button " + id;
      if (type == bs::kDefPushButton) flags += " default";
    } else {
      // Every button type other than the group and push types is listed here; only the two radio
      // types read as "radio", and all the others as "checkbox".
      const bool radio = type == bs::kRadioButton || type == bs::kAutoRadioButton;
      line += (radio ? "radio " : "checkbox ") + id;
      // The check state becomes one word: checked, indeterminate, or unchecked for anything else.
      const auto check = ::SendMessageA(control, BM_GETCHECK, 0, 0);
      flags += check == BST_CHECKED         ? " checked"
               : check == BST_INDETERMINATE ? " indeterminate"
                                            : " unchecked";
    }
    line.insert(line.size(), " " + Quote(TextOf(control)));
  } else if (kind == "edit") {
    line += "edit " + id + " " + Quote(TextOf(control));
  } else if (kind == "listbox") {
    line += "list " + id +
            Entries(control, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL, lines);
  } else if (kind == "combobox") {
    line += "combo " + id +
            Entries(control, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL, lines);
  } else if (kind == "msctls_progress32") {
    // PBM_GETRANGE with TRUE returns the low limit and with FALSE the high one, giving e.g.
    // "progress 5 40 of 0-100".
    line += "progress " + id + " " + std::to_string(::SendMessageA(control, PBM_GETPOS, 0, 0)) +
            " of " + std::to_string(::SendMessageA(control, PBM_GETRANGE, TRUE, 0)) + "-" +
            std::to_string(::SendMessageA(control, PBM_GETRANGE, FALSE, 0));
  } else if (kind == "msctls_updown32") {
    // UDM_GETRANGE32 writes the range into these two variables through the pointers passed as its
    // parameters.
    int lower = 0;
    int upper = 0;
    ::SendMessageA(control, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                   reinterpret_cast<LPARAM>(&upper));
    line += "spin " + id + " " + std::to_string(::SendMessageA(control, UDM_GETPOS32, 0, 0)) +
            " of " + std::to_string(lower) + "-" + std::to_string(upper);
  } else if (kind == "syslistview32") {
    line += "listview " + id + ListViewRows(control, lines);
  } else {
    line += kind + " " + id + " " + Quote(TextOf(control));
  }
  if (!(style & WS_VISIBLE)) flags += " hidden";
  if (style & WS_DISABLED) flags += " disabled";
  // GetFocus reports the focus for the calling thread's message queue only.
  if (::GetFocus() == control) flags += " focus";
  return line + flags + lines;
}

/// A message box's icon and its texts and buttons as the transcript shows them: the text first.
bool IsMessageBoxIcon(HWND control) {
  // Controls leaves out of a message box's listing every static for which this returns true.
  return ClassOf(control) == "static" && (Style(control) & SS_ICON) != 0;
}

// Every copy of the backend in the process (the program's, each DLL's) reads the same script,
// so a line one copy used is used for all: the numbers of the used lines are kept in the
// process's environment, which the copies share.
// The variable is named after the process: a program it starts inherits its environment but
// has used no line.
const std::string& UsedVariable() {
  // The name is computed once per copy of the backend; it carries the process id, so every copy in
  // one process agrees on it.
  static const std::string name =
      "TOLVANE_UI_SCRIPT_USED_" + std::to_string(::GetCurrentProcessId());
  return name;
}

std::string UsedLines() {
  // The value is a comma-separated list of script line numbers such as "3,7,12". It comes back
  // empty when the variable is unset, or when its value does not fit in the buffer.
  char buffer[32768] = {};
  const DWORD length = ::GetEnvironmentVariableA(UsedVariable().c_str(), buffer, sizeof buffer);
  return length < sizeof buffer ? std::string(buffer, length) : std::string();
}

bool IsListed(const std::string& used, std::size_t number) {
  return ("," + used + ",").find("," + std::to_string(number) + ",") != std::string::npos;
}

/// A process-wide lock of the used lines, named after the process.
HANDLE UsedLinesMutex() {
  // A named kernel mutex, so every copy of the backend in the process that asks for this name gets
  // the same one. Its name carries the process id, like the environment variable it guards.
  static HANDLE mutex = ::CreateMutexA(
      nullptr, FALSE, ("TolvaneUiScript-" + std::to_string(::GetCurrentProcessId())).c_str());
  return mutex;
}

/// Takes the line for a box unless some copy used it before; true when it was free.
bool Claim(ScriptLine& line) {
  // `used` is this copy's own mark: a line it has already looked at is never claimed again by it,
  // even when another copy was the one that got it.
  if (line.used) return false;
  HANDLE mutex = UsedLinesMutex();
  // If the mutex could not be created, the read-modify-write below runs without the lock.
  if (mutex != nullptr) ::WaitForSingleObject(mutex, INFINITE);
  std::string used = UsedLines();
  const bool free = !IsListed(used, line.number);
  if (free) {
    used += (used.empty() ? "" : ",") + std::to_string(line.number);
    ::SetEnvironmentVariableA(UsedVariable().c_str(), used.c_str());
  }
  if (mutex != nullptr) ::ReleaseMutex(mutex);
  // The line is marked even when another copy had it, so this copy stops trying to claim it.
  line.used = true;
  return free;
}

// What is known of one open dialog or message box. templateId is 0 for a message box, type holds
// the flags a message box was opened with, and unscripted is set once Unscripted has answered the
// box.
struct Box {
  int templateId = 0;
  bool modal = true;
  bool messageBox = false;
  std::uint32_t type = 0;
  bool unscripted = false;
  std::string caption;               ///< a message box's, kept for when it has gone
  std::vector<ScriptAction> queued;  ///< input of a progress line, for the dialog's next loop
};

// Holds the parsed script lines, a record for each open box, and for each box the line it is
// working through; all of these are guarded by mutex_. The lock is let go before any call that
// sends messages to a box, because std::mutex is not recursive and a callback that runs during
// that handling could take it again.
class ScriptedWindowsUser final : public WindowsUser {
 public:
  explicit ScriptedWindowsUser(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {}

  // The added lines keep the numbers ParseScript gave them, so they continue after the earlier
  // lines.
  void Add(std::vector<ScriptLine> lines) {
    std::lock_guard guard(mutex_);
    for (ScriptLine& line : lines) lines_.push_back(std::move(line));
  }
  // Returns 0 when there are no lines.
  std::size_t LastNumber() {
    std::lock_guard guard(mutex_);
    return lines_.empty() ? 0 : lines_.back().number;
  }
  // Checks the list shared through the environment rather than each line's own mark, so a line
  // claimed by any copy of the backend counts as used; the result holds the source text of each
  // unused line.
  std::vector<std::string> Unused() {
    std::lock_guard guard(mutex_);
    const std::string used = UsedLines();
    std::vector<std::string> unused;
    for (const ScriptLine& line : lines_) {
      if (!IsListed(used, line.number)) unused.push_back(line.source);
    }
    return unused;
  }

  void DialogOpened(HWND box, int templateId, bool modal) override {
    {
      std::lock_guard guard(mutex_);
      // A handle that is reused for a new box simply replaces the old record.
      boxes_[box] = Box{templateId, modal, false, 0, false, {}, {}};
    }
    Log(BoxName(box) + " opened" + (modal ? "" : " (modeless)") + Controls(box, false));
  }

  void MessageBoxOpened(HWND box, std::uint32_t type) override {
    {
      std::lock_guard guard(mutex_);
      // The caption is read now, because once the box has gone its text can no longer be read for
      // the closing line of the transcript.
      boxes_[box] = Box{0, true, true, type, false, TextOf(box), {}};
    }
    std::string head = BoxName(box) + " opened (" + standin::MessageBoxKind(type) + ")";
    Log(head + Controls(box, true));
  }

  // Boxes that were never recorded are ignored. A result is logged as "ended with N"; without one
  // the box is logged as "destroyed". If the box's script line still had actions left, a note says
  // so.
  void Closed(HWND box, std::optional<std::intptr_t> result) override {
    Box record;
    {
      std::lock_guard guard(mutex_);
      auto it = boxes_.find(box);
      if (it == boxes_.end()) return;
      record = it->second;
      boxes_.erase(it);
      if (auto active = active_.find(box); active != active_.end()) {
        const ScriptLine& line = lines_[active->second.line];
        if (active->second.next < line.actions.size()) {
          Note("  ! closed before the rest of script line " + std::to_string(line.number));
        }
        active_.erase(active);
      }
    }
    // Uses the copied record, since the entry in boxes_ has already been erased.
    std::string text = NameOf(box, record);
    text += result ? " ended with " + std::to_string(*result) : std::string(" destroyed");
    if (record.unscripted) text += " (unscripted)";
    if (!record.messageBox) text += Controls(box, false);
    Log(text);
  }

  // Returns false with waitMs set when the box should idle for a while, and true once something
  // was done for it. The window texts are read before the lock is taken, because reading them
  // sends messages to the controls.
  bool Idle(HWND box, std::optional<std::uint32_t>& waitMs) override {
    std::vector<std::string> texts = Texts(box);
    std::unique_lock guard(mutex_);
    for (;;) {
      auto it = active_.find(box);
      if (it == active_.end()) {
        std::size_t found = lines_.size();
        // Picks the first line that has no progress point, matches the box, and can be claimed.
        // Claim runs only after a match, so lines meant for other boxes stay free.
        for (std::size_t i = 0; i < lines_.size() && found == lines_.size(); ++i) {
          if (!lines_[i].progressAt && Matches(lines_[i], texts) && Claim(lines_[i])) found = i;
        }
        if (found == lines_.size()) {
          guard.unlock();
          Unscripted(box, texts);
          return true;
        }
        // A scripted answer resets unscripted_, the counter that Unscripted consults.
        unscripted_.Reset();
        it = active_.emplace(box, Active{found, 0, false, 0}).first;
        Note("  > script line " + std::to_string(lines_[found].number) + ": " +
             lines_[found].source);
      }
      Active& active = it->second;
      if (active.waitUntil != 0) {
        const std::uint32_t now = ::GetTickCount();
        // The signed difference survives the tick counter wrapping around: with waitUntil 5 and
        // now 0xFFFFFFF0 it is 21, so the wait goes on.
        if (static_cast<std::int32_t>(active.waitUntil - now) > 0) {
          waitMs = active.waitUntil - now;
          return false;
        }
        active.waitUntil = 0;
      }
      const ScriptLine& line = lines_[active.line];
      // When every action of the line is done and one of them pressed a button, the box is still
      // waiting, so the loop searches for a further line. Otherwise the default button is pressed
      // so the box does not wait for ever.
      if (active.next == line.actions.size()) {
        const bool pressed = active.pressed;
        active_.erase(it);
        if (pressed) continue;  // the box still waits after its line: the next line answers
        guard.unlock();
        PressDefault(box);
        return true;
      }
      // The action is copied and next is advanced before the lock is released, so a nested Idle
      // call for the same box cannot run it again.
      const ScriptAction action = line.actions[active.next++];
      if (action.kind == ScriptAction::Kind::kWait) {
        Note("  > wait " + Seconds(action.milliseconds));
        // The OR with 1 keeps the deadline from being 0, which means no wait is under way: a tick
        // of 1000 plus 500 ms gives 1501.
        active.waitUntil = (::GetTickCount() + action.milliseconds) | 1;
        waitMs = action.milliseconds;
        return false;
      }
      guard.unlock();
      // One action at a time: the box handles what it caused before the next one.
      if (Perform(box, action)) {
        guard.lock();
        if (auto still = active_.find(box); still != active_.end()) still->second.pressed = true;
      }
      return true;
    }
  }

  // Only dialogs take progress lines. The first line whose progress point is at or below the
  // position, that matches the box's texts and can be claimed, has its actions queued; one line at
  // most is taken per call.
  void ProgressChanged(HWND box, int position) override {
    std::vector<std::string> texts = Texts(box);
    std::lock_guard guard(mutex_);
    auto record = boxes_.find(box);
    if (record == boxes_.end() || record->second.messageBox) return;
    for (ScriptLine& line : lines_) {
      if (!line.progressAt || position < *line.progressAt || !Matches(line, texts) ||
          !Claim(line)) {
        continue;
      }
      Note("  > script line " + std::to_string(line.number) + " at " + std::to_string(position) +
           ": " + line.source);
      // The input reaches the dialog when its work next takes messages, as a click would.
      record->second.queued.insert(record->second.queued.end(), line.actions.begin(),
                                   line.actions.end());
      ::PostMessageA(box, QueuedInputMessage(), 0, 0);
      return;
    }
  }

  // The queued actions are moved out under the lock and run without it. Here a wait blocks the
  // thread with Sleep, unlike Idle, which hands the wait back to its caller.
  void RunQueuedInput(HWND box) override {
    std::vector<ScriptAction> actions;
    {
      std::lock_guard guard(mutex_);
      auto record = boxes_.find(box);
      if (record == boxes_.end()) return;
      actions.swap(record->second.queued);
    }
    for (const ScriptAction& action : actions) {
      // Stops as soon as an earlier action has destroyed the box.
      if (!::IsWindow(box)) break;
      if (action.kind == ScriptAction::Kind::kWait) {
        Note("  > wait " + Seconds(action.milliseconds));
        ::Sleep(action.milliseconds);
        continue;
      }
      Perform(box, action);
    }
  }

  void TextChanged(HWND window) override {
    // A change in any control is traced to its top-level box; changes in windows that belong to no
    // recorded box are ignored.
    HWND box = ::GetAncestor(window, GA_ROOT);
    bool messageBox = false;
    {
      std::lock_guard guard(mutex_);
      auto it = boxes_.find(box);
      if (it == boxes_.end()) return;
      messageBox = it->second.messageBox;
    }
    if (window == box) {
      Log("  ~ title " + Quote(TextOf(box)));
    } else {
      std::string line = DescribeControl(window, messageBox);
      // A trailing " focus" is removed and the two-space indent dropped, so "  edit 12 \"abc\"
      // focus" is logged as "  ~ edit 12 \"abc\"".
      if (auto focus = line.rfind(" focus");
          focus != std::string::npos && focus + 6 == line.size()) {
        line.resize(focus);
      }
      Log("  ~ " + line.substr(2));
    }
  }

  void Beep(std::uint32_t type) override {
    char line[32];
    // The type is written in hex, e.g. 16 becomes "beep 0x10".
    std::snprintf(line, sizeof line, "beep 0x%X", type);
    Log(line);
  }

 private:
  // Progress of one box through one script line: line is an index into lines_ (not the script's
  // line number), next is the index of the next action, and pressed records that an action pressed
  // a button.
  struct Active {
    std::size_t line = 0;
    std::size_t next = 0;
    bool pressed = false;
    std::uint32_t waitUntil = 0;  ///< tick count; 0 for no wait under way
  };

  // Each call opens the transcript, appends to it and closes it again. A lone LF inside the text
  // gets a CR in front of it, and every entry ends with CR LF. If the file cannot be opened the
  // entry is dropped without notice.
  static void Log(const std::string& text) {
    auto& machine = static_cast<Win32Machine&>(CurrentMachine());
    const std::string path = machine.folder() + "\\log\\ui.log";
    std::string lines;
    for (char c : text) {
      if (c == '\n') lines += '\r';
      lines += c;
    }
    lines += "\r\n";
    // Serialises writers within this copy of the backend; FILE_APPEND_DATA makes every write land
    // at the end of the file.
    static std::mutex logMutex;
    std::lock_guard guard(logMutex);
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
    ::CloseHandle(file);
  }
  static void Note(const std::string& line) { Log(line); }

  std::string NameOf(HWND box, const Box& record) {
    // A message box is named by the caption saved when it opened; a dialog by its template id and
    // its current title.
    if (record.messageBox) return "message box " + Quote(record.caption);
    return "dialog " + std::to_string(record.templateId) + " " + Quote(TextOf(box));
  }
  std::string BoxName(HWND box) {
    std::lock_guard guard(mutex_);
    auto it = boxes_.find(box);
    // A box with no record is named through a default Box, i.e. as "dialog 0" with its title.
    return NameOf(box, it == boxes_.end() ? Box{} : it->second);
  }

  static std::string Controls(HWND box, bool messageBox) {
    std::string out;
    std::vector<HWND> children = Children(box);
    if (messageBox) {
      // The text first, then the buttons, as the stand-in lists a message box.
      std::stable_partition(children.begin(), children.end(),
                            [](HWND child) { return ClassOf(child) == "static"; });
    }
    for (HWND child : children) {
      if (messageBox && IsMessageBoxIcon(child)) continue;
      // Buttons a message box keeps hidden are left out of its listing.
      if (messageBox && ClassOf(child) == "button" && !(Style(child) & WS_VISIBLE)) {
        continue;
      }
      out += "\n" + DescribeControl(child, messageBox);
    }
    return out;
  }

  static std::vector<std::string> Texts(HWND box) {
    // Element 0 is the box's own title; the direct children's texts follow in z-order.
    std::vector<std::string> texts{TextOf(box)};
    for (HWND child : Children(box)) texts.push_back(TextOf(child));
    return texts;
  }

  static bool Matches(const ScriptLine& line, const std::vector<std::string>& texts) {
    // "*" matches any box; any other value matches when it is found, ignoring case, in the title
    // or in any child's text.
    if (line.match == "*") return true;
    for (const std::string& text : texts) {
      if (ContainsNoCase(text, line.match)) return true;
    }
    return false;
  }

  bool IsMessageBox(HWND box) {
    std::lock_guard guard(mutex_);
    auto it = boxes_.find(box);
    return it != boxes_.end() && it->second.messageBox;
  }

  // ---- The user's hands ----

  static HWND Control(HWND box, int id, std::string_view action) {
    // Maps id::kStatic back to the 0xFFFF that GetDlgItem needs for such controls; a missing
    // control is noted under the action's name.
    HWND control = ::GetDlgItem(box, id == id::kStatic ? 0xFFFF : id);
    if (control == nullptr)
      Note("  ! " + std::string(action) + ": no control " + std::to_string(id));
    return control;
  }

  static bool Reachable(HWND control, std::string_view action) {
    const std::uint32_t style = Style(control);
    // When a control is both hidden and disabled, it is reported as hidden.
    if ((style & WS_VISIBLE) && !(style & WS_DISABLED)) return true;
    Note("  ! " + std::string(action) + " " + std::to_string(IdOf(control)) + " is " +
         ((style & WS_VISIBLE) ? "disabled" : "hidden"));
    return false;
  }

  static bool IsPushButton(HWND control) {
    // Every button-class control except a group box counts, so check boxes and radio buttons can
    // be pressed too.
    return ClassOf(control) == "button" && (Style(control) & bs::kTypeMask) != bs::kGroupBox;
  }

  bool Press(HWND box, std::string_view button) {
    HWND found = nullptr;
    auto pressable = [](HWND control) {
      const std::uint32_t style = Style(control);
      return (style & WS_VISIBLE) && !(style & WS_DISABLED);
    };
    for (HWND child : Children(box)) {
      if (!IsPushButton(child)) continue;
      // A numeric name picks by id; any other name is compared ignoring case and ampersands, so
      // "save" matches "&Save".
      const bool named = IsNumber(button)
                             ? std::to_string(IdOf(child)) == button
                             : standin::EqualsNoCase(WithoutAmpersands(TextOf(child)), button);
      // A later match replaces an earlier one only while the earlier one is not pressable, so the
      // first pressable match wins; if none is pressable, the last match is kept and reported
      // below.
      if (named && (found == nullptr || !pressable(found))) found = child;
    }
    if (found == nullptr) {
      Note("  ! no button " + Quote(button));
      return false;
    }
    const std::string name = std::to_string(IdOf(found)) + " " + Quote(TextOf(found));
    const std::uint32_t style = Style(found);
    if (!(style & WS_VISIBLE)) {
      Note("  ! button " + name + " is hidden");
      return false;
    }
    if (style & WS_DISABLED) {
      Note("  ! button " + name + " is disabled");
      return false;
    }
    Note("  > press " + name);
    // What a click on the button tells its box.
    ::SendMessageA(box, WM_COMMAND, MAKEWPARAM(IdOf(found), BN_CLICKED),
                   reinterpret_cast<LPARAM>(found));
    return true;
  }

  // A message box's default is its last default push button among its children; a dialog's is
  // whatever DM_GETDEFID reports when the high word says it has one; otherwise IDOK. The press
  // then goes by id through Press, with its hidden and disabled checks.
  bool PressDefault(HWND box) {
    int id = IDOK;
    if (IsMessageBox(box)) {
      for (HWND child : Children(box)) {
        if (IsPushButton(child) && (Style(child) & bs::kTypeMask) == bs::kDefPushButton) {
          id = IdOf(child);
        }
      }
    } else {
      const auto defId = static_cast<DWORD>(::SendMessageA(box, DM_GETDEFID, 0, 0));
      if (HIWORD(defId) == DC_HASDEFID) id = LOWORD(defId);
    }
    HWND button = ::GetDlgItem(box, id);
    if (button == nullptr || ClassOf(button) != "button") {
      Note("  ! no default button");
      return false;
    }
    Note("  > default button");
    return Press(box, std::to_string(id));
  }

  void CancelPath(HWND box, bool unscripted) {
    const std::string note = unscripted ? "  ! unscripted: cancel path" : "  > cancel path";
    if (IsMessageBox(box)) {
      // A message box takes the first of Cancel, No, OK and Abort that it has; when it has none of
      // them, nothing is done.
      for (int id : {IDCANCEL, IDNO, IDOK, IDABORT}) {
        if (::GetDlgItem(box, id) != nullptr) {
          Note(note);
          Press(box, std::to_string(id));
          return;
        }
      }
      return;
    }
    // A dialog gets the WM_COMMAND that Escape produces; lParam is null when the dialog has no
    // IDCANCEL control.
    Note(note + " (Escape)");
    ::SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, IDCANCEL)));
  }

  void Unscripted(HWND box, const std::vector<std::string>& texts) {
    // The box's identity is its name plus every text it shows, so it counts as the same box only
    // when nothing about it has changed.
    std::string identity = BoxName(box);
    for (const std::string& text : texts) identity += "\n" + text;
    int run = 0;
    {
      std::lock_guard guard(mutex_);
      // unscripted_ is updated under the lock, because Idle resets it under the same lock.
      run = unscripted_.Count(identity);
      if (auto it = boxes_.find(box); it != boxes_.end()) it->second.unscripted = true;
    }
    if (run >= standin::kUnscriptedLoopLimit) {
      Note("  ! the same unscripted box came back " + std::to_string(run) +
           " times in a row: the process ends");
      // The same identity has come back for the limit or more, so standin::EndUnscriptedLoop is
      // called with the box's name and the count.
      standin::EndUnscriptedLoop(BoxName(box), run);
    }
    CancelPath(box, true);
  }

  void Type(HWND box, int id, const std::string& text) {
    HWND control = Control(box, id, "type");
    if (control == nullptr || !Reachable(control, "type")) return;
    Note("  > type " + std::to_string(id) + " " + Quote(text));
    ::SetFocus(control);
    // The caret is placed at the end of the existing text, so typed characters are appended rather
    // than replacing a selection.
    const auto length = ::SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    ::SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(length), length);
    // Each byte goes out as unsigned, so characters above 127 are not sign-extended; lParam 1 is a
    // repeat count of one.
    for (char c : text) ::SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 1);
  }

  void SetText(HWND box, int id, const std::string& text) {
    HWND control = Control(box, id, "set");
    if (control == nullptr || !Reachable(control, "set")) return;
    Note("  > set " + std::to_string(id) + " " + Quote(text));
    ::SetFocus(control);
    if (ClassOf(control) == "edit") {
      ::SendMessageA(control, EM_SETSEL, 0, -1);
      ::SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    } else {
      ::SetWindowTextA(control, text.c_str());
    }
  }

  void SetCheck(HWND box, int id, bool checked) {
    // Unlike Type and Set, this does not check whether the control is visible or enabled.
    HWND control = Control(box, id, checked ? "check" : "uncheck");
    if (control == nullptr) return;
    const LRESULT want = checked ? BST_CHECKED : BST_UNCHECKED;
    Note(std::string("  > ") + (checked ? "check " : "uncheck ") + std::to_string(id));
    // Already in the wanted state: the action is logged but nothing is sent.
    if (::SendMessageA(control, BM_GETCHECK, 0, 0) == want) return;
    // A click: an automatic check box turns itself; the box hears BN_CLICKED either way.
    const auto type = Style(control) & bs::kTypeMask;
    // For the automatic types listed here, the check is set first, as the control itself would do
    // on a click.
    if (type == bs::kAutoCheckBox || type == bs::kAuto3State || type == bs::kAutoRadioButton) {
      ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(want), 0);
    }
    ::SendMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    // Whatever the box's handler did, the control is left in the wanted state.
    if (::SendMessageA(control, BM_GETCHECK, 0, 0) != want) {
      ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(want), 0);
    }
  }

  /// The first row of a list view whose text in any column contains `entry`, else the row
  /// whose index it is; -1 for none.
  static int FindRow(HWND list, const std::string& entry) {
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    const int columns = ListViewColumns(list);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < std::max(columns, 1); ++c) {
        // A text match wins over an index: with entry "2", a row that contains "2" in any column
        // is found before row 2.
        if (ContainsNoCase(ListViewText(list, r, c), entry)) return r;
      }
    }
    if (IsNumber(entry)) {
      const int index = std::atoi(entry.c_str());
      if (index >= 0 && index < rows) return index;
    }
    return -1;
  }

  void Pick(HWND box, int id, const std::string& entry) {
    HWND control = Control(box, id, "pick");
    if (control == nullptr) return;
    const std::string kind = ClassOf(control);
    // The list view path does not check whether the list is visible or enabled.
    if (kind == "syslistview32") {
      const int row = FindRow(control, entry);
      if (row < 0) {
        Note("  ! pick " + std::to_string(id) + ": no row " + Quote(entry));
        return;
      }
      Note("  > pick " + std::to_string(id) + " " + std::to_string(row));
      LVITEMA clear{};
      clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessageA(control, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&clear));
      LVITEMA set{};
      set.state = set.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessageA(control, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&set));
      return;
    }
    const bool combo = kind == "combobox";
    if (!combo && kind != "listbox") {
      Note("  ! pick: control " + std::to_string(id) + " is not a list");
      return;
    }
    if (!Reachable(control, "pick")) return;
    const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT length = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT get = combo ? CB_GETLBTEXT : LB_GETTEXT;
    const auto entries = static_cast<int>(::SendMessageA(control, count, 0, 0));
    int index = -1;
    std::string found;
    // Takes the first entry that contains the text, ignoring case; the loop stops once an entry is
    // found.
    for (int i = 0; i < entries && index < 0; ++i) {
      std::string text(
          static_cast<std::size_t>(::SendMessageA(control, length, static_cast<WPARAM>(i), 0)) + 1,
          '\0');
      ::SendMessageA(control, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(std::char_traits<char>::length(text.c_str()));
      if (ContainsNoCase(text, entry)) {
        index = i;
        found = text;
      }
    }
    // Only when no text matches is the entry taken as an index, and only within 0 to entries - 1.
    if (index < 0 && IsNumber(entry) && std::atoi(entry.c_str()) >= 0 &&
        std::atoi(entry.c_str()) < entries) {
      index = std::atoi(entry.c_str());
      std::string text(
          static_cast<std::size_t>(::SendMessageA(control, length, static_cast<WPARAM>(index), 0)) +
              1,
          '\0');
      ::SendMessageA(control, get, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.data()));
      found = text.c_str();
    }
    if (index < 0) {
      Note("  ! pick " + std::to_string(id) + ": no entry " + Quote(entry));
      return;
    }
    Note("  > pick " + std::to_string(id) + " " + std::to_string(index) + " " + Quote(found));
    ::SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // A list box reports selection changes only when it has LBS_NOTIFY, so the notification is
    // sent only then; a combo box always gets it.
    if (combo || (Style(control) & LBS_NOTIFY)) {
      ::SendMessageA(box, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(control));
    }
  }

  void Spin(HWND box, int id, int clicks) {
    HWND control = Control(box, id, "spin");
    if (control == nullptr) return;
    if (ClassOf(control) != "msctls_updown32") {
      Note("  ! spin: control " + std::to_string(id) + " is not a spin button");
      return;
    }
    if (!Reachable(control, "spin")) return;
    Note("  > spin " + std::to_string(id) + " " + std::to_string(clicks));
    const std::uint32_t style = Style(control);
    const UINT scroll = (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // Each click reads the range and position afresh and moves one step toward the upper limit for
    // positive counts and the lower one for negative counts. With range 0-10 at 10, spinning 2
    // without UDS_WRAP stays at 10; with it, it goes to 0 and then 1.
    for (int i = 0; i < std::abs(clicks); ++i) {
      int lower = 0;
      int upper = 0;
      ::SendMessageA(control, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                     reinterpret_cast<LPARAM>(&upper));
      BOOL failed = FALSE;
      int position = static_cast<int>(
          ::SendMessageA(control, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
      const int toward = clicks > 0 ? upper : lower;
      const int other = clicks > 0 ? lower : upper;
      if (position == toward) {
        if (!(style & UDS_WRAP)) continue;
        position = other;
      } else {
        // Stepping toward the target rather than adding the sign of the count also serves ranges
        // whose lower limit is above the upper: with lower 10 and upper 0 at 5, one up click gives
        // 4.
        position += toward > position ? 1 : -1;
      }
      ::SendMessageA(control, UDM_SETPOS32, 0, position);
      ::SendMessageA(box, scroll, MAKEWPARAM(SB_THUMBPOSITION, position),
                     reinterpret_cast<LPARAM>(control));
      ::SendMessageA(box, scroll, MAKEWPARAM(SB_ENDSCROLL, position),
                     reinterpret_cast<LPARAM>(control));
    }
  }

  void Click(HWND box, int id, const std::string& entry, int x, bool twice) {
    const char* verb = twice ? "dblclick" : "click";
    HWND list = Control(box, id, verb);
    if (list == nullptr) return;
    if (ClassOf(list) != "syslistview32") {
      Note("  ! " + std::string(verb) + ": control " + std::to_string(id) + " is not a list view");
      return;
    }
    const int row = FindRow(list, entry);
    if (row < 0) {
      Note("  ! " + std::string(verb) + " " + std::to_string(id) + ": no row " + Quote(entry));
      return;
    }
    Note("  > " + std::string(verb) + " " + std::to_string(id) + " " + std::to_string(row) +
         " at " + std::to_string(x) + " " + Quote(ListViewText(list, row, 0)));
    ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT bounds{};
    // LVM_GETITEMRECT takes the kind of rectangle in left; LVIR_BOUNDS asks for the whole row.
    bounds.left = LVIR_BOUNDS;
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&bounds));
    // x is the script's client x coordinate; y is the vertical middle of the row.
    POINT point{x, (bounds.top + bounds.bottom) / 2};
    POINT screen = point;
    ::ClientToScreen(list, &screen);
    ::SetCursorPos(screen.x, screen.y);
    const LPARAM where = MAKELPARAM(point.x, point.y);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageA(list, WM_LBUTTONUP, 0, where);
    if (twice) {
      ::PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
      ::PostMessageA(list, WM_LBUTTONUP, 0, where);
    }
  }

  // Returns true only when a button was pressed or the cancel path was taken, which Idle counts as
  // an answer to the box; every other action returns false.
  bool Perform(HWND box, const ScriptAction& action) {
    using Kind = ScriptAction::Kind;
    switch (action.kind) {
      case Kind::kPress:
        return Press(box, action.button);
      case Kind::kCancelPath:
        CancelPath(box, false);
        return true;
      case Kind::kCheck:
      case Kind::kUncheck:
        SetCheck(box, action.id, action.kind == Kind::kCheck);
        break;
      case Kind::kType:
        Type(box, action.id, action.text);
        break;
      case Kind::kSet:
        SetText(box, action.id, action.text);
        break;
      case Kind::kPick:
        Pick(box, action.id, action.text);
        break;
      case Kind::kSpin:
        Spin(box, action.id, action.clicks);
        break;
      case Kind::kClick:
      case Kind::kDoubleClick:
        Click(box, action.id, action.text, action.x, action.kind == Kind::kDoubleClick);
        break;
      case Kind::kEject:
      case Kind::kInsert:
        // A disk in a real drive is put in and taken out by hand.
        Note(std::string("  ! ") + (action.kind == Kind::kEject ? "eject " : "insert ") +
             action.drive + ": drives of the system are not the user's to change");
        break;
      case Kind::kWait:
        break;  // Idle waits between actions
    }
    return false;
  }

  // Guards lines_, boxes_, active_ and unscripted_.
  std::mutex mutex_;
  std::vector<ScriptLine> lines_;
  std::map<HWND, Box> boxes_;
  std::map<HWND, Active> active_;
  standin::UnscriptedRun unscripted_;
};

// The message is flushed first because _Exit ends the process without running exit handlers or
// static destructors.
[[noreturn]] void ScriptFails(const std::string& why) {
  std::fprintf(stderr, "machine: TOLVANE_UI_SCRIPT: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(kScriptExitCode);
}

std::string ScriptPath() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA("TOLVANE_UI_SCRIPT", path, sizeof path);
  // Empty when the variable is unset or its value does not fit in MAX_PATH.
  return length < sizeof path ? std::string(path, length) : std::string();
}

/// The text of the script file, which must be a regular file of at most 1 MB; the process ends
/// when it is not.
std::string ReadScript(const char* path) {
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) ScriptFails(std::string(path) + " cannot be read");
  // Anything that is not a disk file, such as a pipe or a console, is refused.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    ScriptFails(std::string(path) + " is not a regular file");
  }
  DWORD high = 0;
  const DWORD size = ::GetFileSize(file, &high);
  // A nonzero high word means the file is 4 GiB or larger; either that or more than
  // kMaxScriptBytes ends the process.
  if (high != 0 || size > kMaxScriptBytes) {
    ::CloseHandle(file);
    ScriptFails(std::string(path) + " is larger than " + std::to_string(kMaxScriptBytes) +
                " bytes");
  }
  std::string text(size, '\0');
  DWORD read = 0;
  // An empty file is accepted without calling ReadFile.
  const bool ok =
      size == 0 || (::ReadFile(file, text.data(), size, &read, nullptr) && read == size);
  ::CloseHandle(file);
  if (!ok) ScriptFails(std::string(path) + " cannot be read");
  return text;
}

struct UserSlot {
  std::mutex mutex;
  ScriptedWindowsUser* user = nullptr;
};
UserSlot& Slot() {
  // Allocated once and never freed, so no destructor runs for it at exit.
  static UserSlot* slot = new UserSlot();
  return *slot;
}

/// The scripted user, loaded the first time TOLVANE_UI_SCRIPT is found set.
ScriptedWindowsUser* LoadedUser() {
  UserSlot& slot = Slot();
  std::lock_guard guard(slot.mutex);
  // The slot's lock is held during reading and parsing, so only one user is ever created. While
  // the variable is unset nothing is cached, and a later call looks for it again.
  if (slot.user == nullptr) {
    const std::string path = ScriptPath();
    if (path.empty()) return nullptr;
    std::vector<ScriptLine> lines;
    std::string error;
    // Lines are numbered from 0 onward; a parse error ends the process with the script's path in
    // the message.
    if (!standin::ParseScript(ReadScript(path.c_str()), 0, lines, error)) {
      ScriptFails(path + " " + error);
    }
    slot.user = new ScriptedWindowsUser(std::move(lines));
  }
  return slot.user;
}

}  // namespace

WindowsUser* WindowsUser::Get() {
  // Null when no script is set.
  return LoadedUser();
}

bool AddScriptLines(std::string_view text, std::string& error) {
  ScriptedWindowsUser* user = LoadedUser();
  const std::string path = ScriptPath();
  std::string script = path.empty() ? std::string() : ReadScript(path.c_str());
  std::vector<ScriptLine> lines;
  // New lines are numbered after the larger of the loaded user's last line and the script file's
  // line count, e.g. "a\nb" counts 1 newline plus 1 for the unterminated last line, so 2.
  const std::size_t before = user ? user->LastNumber() : 0;
  std::size_t count = 0;
  for (char c : script) count += c == '\n' ? 1 : 0;
  const std::size_t last = script.empty() ? 0 : count + (script.back() == '\n' ? 0 : 1);
  // On a parse error nothing is written and the environment is left untouched.
  if (!standin::ParseScript(text, std::max(before, last), lines, error)) return false;
  // The other copies of the backend read the script when they first need a user: the lines
  // go into a script of the process's own, named in its environment.
  if (!script.empty() && script.back() != '\n') script += '\n';
  script += text;
  auto& machine = static_cast<Win32Machine&>(CurrentMachine());
  const std::string own =
      machine.folder() + "\\run\\script-" + std::to_string(::GetCurrentProcessId()) + ".txt";
  HANDLE file = ::CreateFileA(own.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok =
      file != INVALID_HANDLE_VALUE &&
      ::WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr) &&
      written == script.size();
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  if (!ok) {
    error = own + " cannot be written";
    return false;
  }
  ::SetEnvironmentVariableA("TOLVANE_UI_SCRIPT", own.c_str());
  // When no user is loaded yet, the lines reach it through the file on its first load.
  if (user != nullptr) user->Add(std::move(lines));
  return true;
}

std::vector<std::string> UnusedScriptLines() {
  // Empty when no script is set.
  ScriptedWindowsUser* user = LoadedUser();
  return user != nullptr ? user->Unused() : std::vector<std::string>();
}

}  // namespace plat::win32
