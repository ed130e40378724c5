/*
 * Lets a person at a terminal answer the desktop's modal boxes and type lines at a front end's
 * text view. The desktop reports boxes through Opened, Closed, Idle and ProgressChanged. Idle
 * gives the terminal to the newest box still asking, restores its focus, draws it and reads one
 * key, which HandleKey turns into typing, focus moves and presses through hands_. mutex_ guards
 * the box records, the view, the typed line and the input-ended flag. terminalMutex_ serializes
 * use of the terminal and is taken first wherever both are held. After the input ends, boxes pass
 * to the desktop's scripted user.
 */
#include "platform/standin/terminal_user.h"

#include <algorithm>
#include <cctype>

#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/standin/box_picture.h"
#include "platform/standin/desktop.h"
#include "platform/standin/host_terminal.h"
#include "platform/standin/list_view.h"
#include "platform/standin/scripted_user.h"
#include "platform/standin/spin_button.h"
#include "platform/standin/ui_transcript.h"

namespace plat::standin {

namespace {

// A box whose loop or bar asked for the user this recently (machine ms) still waits for it; a
// box that stopped asking (its thread is busy elsewhere) leaves the terminal to the others.
constexpr std::uint64_t kStillWaitingMs = 500;

bool IsPush(const Window& w) {
  return w.kind == WindowKind::kButton && ShapeOf(w) == ButtonShape::kPush;
}

bool IsGroupBox(const Window& w) {
  return w.kind == WindowKind::kButton && ShapeOf(w) == ButtonShape::kGroup;
}

bool Usable(const Window& w) {
  return (w.style & ws::kVisible) && !(w.style & ws::kDisabled);
}

// Controls the keyboard can reach.
bool Focusable(const Window& w) {
  // Group boxes are buttons but never take the focus, and statics never do either, which is why
  // Mnemonic passes a label's key on.
  if (!Usable(w)) return false;
  return (w.kind == WindowKind::kButton && !IsGroupBox(w)) || w.kind == WindowKind::kEdit ||
         w.kind == WindowKind::kListBox || w.kind == WindowKind::kComboBox ||
         w.kind == WindowKind::kListView;
}

// The character after the caption's '&' ("&&" is a '&'), lower case; 0 for none.
char MnemonicOf(std::string_view caption) {
  // Stops one short of the end, so a trailing '&' yields 0; "&&Save &As" skips the doubled pair
  // and returns 'a'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

// The controls Tab goes through, in template order: those with a tab stop, or, in a box
// that has none, every control the keyboard can reach.
std::vector<std::shared_ptr<const Window>> TabCycle(Desktop& desktop, HWnd box) {
  std::vector<std::shared_ptr<const Window>> reachable;
  std::vector<std::shared_ptr<const Window>> stops;
  for (const auto& child : desktop.Children(box)) {
    if (!Focusable(*child)) continue;
    reachable.push_back(child);
    if (child->style & ws::kTabStop) stops.push_back(child);
  }
  // When a box has no tab stops, every reachable control forms the cycle, so Tab still moves.
  return stops.empty() ? reachable : stops;
}

std::uintptr_t Caret(std::size_t position) {
  return static_cast<std::uintptr_t>(position);
}

}  // namespace

TerminalUser::TerminalUser(Desktop& desktop, std::shared_ptr<Terminal> terminal)
    : desktop_(desktop), hands_(desktop), terminal_(std::move(terminal)) {}

// Taken under terminalMutex_, so giving the screen back never falls between another thread's Show
// and ReadKey.
TerminalUser::~TerminalUser() {
  std::lock_guard guard(terminalMutex_);
  terminal_->Hide();
}

// ---- What the desktop tells ----

void TerminalUser::Opened(HWnd box) {
  // Only modal boxes get a record; order counts openings, so TakeTurn can prefer the newest one.
  std::shared_ptr<Box> record = desktop_.BoxOf(box);
  if (!record || !record->modal) return;  // modeless windows are shown with a front end's view
  std::uint64_t now = desktop_.NowMs();
  std::lock_guard guard(mutex_);
  Shown& shown = boxes_[box];
  shown.order = ++nextOrder_;
  shown.seenMs = now;
}

void TerminalUser::Closed(HWnd box) {
  std::shared_ptr<Box> record = desktop_.BoxOf(box);
  if (!record || !record->modal) return;
  // The typed run goes to the transcript before the record holding it is erased.
  FlushTyped(box);
  bool last = false;
  bool ended = false;
  bool view = false;
  {
    std::lock_guard guard(mutex_);
    boxes_.erase(box);
    last = boxes_.empty();
    ended = inputEnded_;
    view = view_.has_value();
  }
  // Once the input has ended, the scripted user answers for the box, so it hears of the close too.
  if (ended) desktop_.scriptedUser().Closed(box);
  if (last) {
    // The front end's view comes back, else the terminal as it was.
    std::lock_guard guard(terminalMutex_);
    if (view) {
      DrawView();
    } else {
      terminal_->Hide();
    }
  }
}

IdleAnswer TerminalUser::Idle(HWnd box) {
  {
    std::lock_guard guard(mutex_);
    if (inputEnded_) return desktop_.scriptedUser().Idle(box);
  }
  // Another box has the terminal: this box reads nothing and is asked again one poll period later.
  if (!TakeTurn(box)) return IdleAnswer{false, desktop_.NowMs() + kKeyPollMs};
  Prepare(box);
  Key key;
  {
    // Drawing and reading happen under one lock, so no other thread's picture can replace this
    // box's before its key is read.
    std::lock_guard guard(terminalMutex_);
    Draw(box);
    key = terminal_->ReadKey(kKeyPollMs);
  }
  switch (key.kind) {
    case KeyKind::kNone:
      // Nothing typed: the machine's time passes as long again, its timers and messages run.
      return IdleAnswer{false, desktop_.NowMs() + kKeyPollMs};
    case KeyKind::kClosed:
      // Called after the terminal lock is released, because InputEnded takes terminalMutex_
      // itself.
      FlushTyped(box);
      InputEnded();
      return desktop_.scriptedUser().Idle(box);
    case KeyKind::kRedraw:
      // Nothing is handled; the next Idle draws the box afresh.
      return IdleAnswer{true, std::nullopt};
    default:
      HandleKey(box, key);
      return IdleAnswer{true, std::nullopt};
  }
}

void TerminalUser::ProgressChanged(HWnd box, HWnd bar, int position) {
  {
    std::lock_guard guard(mutex_);
    if (inputEnded_) {
      desktop_.scriptedUser().ProgressChanged(box, bar, position);
      return;
    }
  }
  std::shared_ptr<Box> record = desktop_.BoxOf(box);
  // Non-modal boxes, and boxes another box keeps from the terminal, take no keys here.
  if (!record || !record->modal || !TakeTurn(box)) return;
  std::vector<Key> keys;
  bool closed = false;
  {
    std::lock_guard guard(terminalMutex_);
    Draw(box);
    for (;;) {
      // ReadKey(0) only drains keys that are already waiting, so progress reports never block on
      // the user.
      Key key = terminal_->ReadKey(0);
      if (key.kind == KeyKind::kNone) break;
      if (key.kind == KeyKind::kClosed) {
        closed = true;
        break;
      }
      if (key.kind != KeyKind::kRedraw) keys.push_back(key);
    }
  }
  if (!keys.empty()) {
    // The keys reach the dialog when its work next takes messages, as clicks would.
    std::weak_ptr<TerminalUser> self = weak_from_this();
    // The task holds a weak pointer and checks it before each key, so keys left over after the
    // user is gone do nothing; duringWork restricts them to KeyDuringWork.
    desktop_.QueueInput(bar, [self, box, keys] {
      for (const Key& key : keys) {
        auto user = self.lock();
        if (!user) return;
        user->HandleKey(box, key, true);
      }
    });
  }
  // Done after terminalMutex_ is released, for the same reason as in Idle.
  if (closed) {
    FlushTyped(box);
    InputEnded();
  }
}

// ---- The terminal ----

bool TerminalUser::TakeTurn(HWnd box) {
  // A box waits only while a box opened later asked within kStillWaitingMs. With box 1 asking at
  // 1000 ms and box 2 last seen at 800 ms, 1000 <= 1300 keeps box 1 waiting; at 1400 it takes the
  // turn.
  std::uint64_t now = desktop_.NowMs();
  std::lock_guard guard(mutex_);
  Shown& mine = boxes_[box];
  if (mine.order == 0) mine.order = ++nextOrder_;  // open before this user came
  mine.seenMs = now;
  for (const auto& [handle, shown] : boxes_) {
    if (shown.order > mine.order && now <= shown.seenMs + kStillWaitingMs) return false;
  }
  return true;
}

// Runs on each turn before drawing: it ensures the box has a focused control and records it in
// lastFocus.
void TerminalUser::Prepare(HWnd box) {
  bool first = false;
  HWnd last = HWnd::kNone;
  {
    std::lock_guard guard(mutex_);
    Shown& shown = boxes_[box];
    first = !shown.prepared;
    shown.prepared = true;
    last = shown.lastFocus;
  }
  HWnd focus = FocusIn(box);
  if (focus == HWnd::kNone) {
    // No focus (none given, or a box opened over this one took it): back to the control
    // that had it, else the first one.
    auto window = last == HWnd::kNone ? nullptr : desktop_.Snapshot(last);
    // The remembered control must still be a child of this box that the keyboard can reach;
    // otherwise the first control of the tab cycle gets the focus.
    if (window && window->parent == box && Focusable(*window)) {
      desktop_.SetFocus(last);
    } else if (auto cycle = TabCycle(desktop_, box); !cycle.empty()) {
      Focus(cycle.front()->handle);
    }
    focus = FocusIn(box);
  } else if (first) {
    // A dialog selects the text of the edit it focuses first; at a terminal, where a
    // selection does not show, the user starts typing at the end of the text instead.
    auto control = desktop_.Snapshot(focus);
    if (control && control->kind == WindowKind::kEdit) {
      desktop_.SendMessage(focus, em::kSetSel, Caret(control->text.size()),
                           static_cast<std::intptr_t>(control->text.size()));
    }
  }
  std::lock_guard guard(mutex_);
  boxes_[box].lastFocus = focus;
}

// Called with terminalMutex_ held. mutex_ is held only while listTops is copied in and out, so a
// list's scroll offsets carry from one picture to the next.
void TerminalUser::Draw(HWnd box) {
  BoxState state = CaptureBox(desktop_, box);
  if (!state.dialog) return;
  DrawOptions options;
  options.maxWidth = terminal_->Width();
  {
    std::lock_guard guard(mutex_);
    options.listTops = boxes_[box].listTops;
  }
  Picture picture = DrawBox(state, options);
  {
    std::lock_guard guard(mutex_);
    // find rather than [], because the box may have closed while it was drawn, and [] would bring
    // its record back.
    auto it = boxes_.find(box);
    if (it != boxes_.end()) it->second.listTops = picture.listTops;
  }
  terminal_->Show(picture);
}

// After this, Idle, ProgressChanged and Closed go to the scripted user, and ReadLine reports
// kEnded.
void TerminalUser::InputEnded() {
  {
    std::lock_guard guard(mutex_);
    inputEnded_ = true;
  }
  hands_.Note("  ! the terminal's input ended");
  std::lock_guard guard(terminalMutex_);
  terminal_->Hide();
}

// Characters typed into one edit are gathered and noted as a single type step; with no run
// waiting, nothing is noted.
void TerminalUser::FlushTyped(HWnd box) {
  std::string typed;
  int id = 0;
  {
    std::lock_guard guard(mutex_);
    auto it = boxes_.find(box);
    if (it == boxes_.end() || it->second.typed.empty()) return;
    typed = std::move(it->second.typed);
    // A moved-from string's contents are unspecified, so it is cleared explicitly before the next
    // run appends to it.
    it->second.typed.clear();
    id = it->second.typedId;
  }
  hands_.Note("  > type " + std::to_string(id) + " " + Quote(typed));
}

// ---- A front end's view ----

namespace {

// The start of the line typed at the view.
constexpr std::string_view kPrompt = "> ";

// Under the modeless windows: the key that answers the newest one.
std::string WindowOkHint(Desktop& desktop, HWnd window) {
  auto dialog = desktop.Snapshot(window);
  std::string button = "OK";
  // The label becomes the text of the last default push button found, with every '&' removed; with
  // none it stays OK.
  for (const auto& child : desktop.Children(window)) {
    if (child->kind == WindowKind::kButton &&
        (child->style & bs::kTypeMask) == bs::kDefPushButton) {
      button.clear();
      for (char c : child->text) {
        if (c != '&') button += c;
      }
    }
  }
  return "Ctrl-O presses " + button + " in \"" + (dialog ? dialog->text : std::string()) + "\"";
}

// Splits at '\n' and keeps any '\r'. A trailing newline adds no empty line, so "a\nb\n" gives
// {"a", "b"}, and empty text gives no lines.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

// The redraw shows nothing while a modal box is open; Closed of the last box draws the view then.
void TerminalUser::SetView(std::string view) {
  {
    std::lock_guard guard(mutex_);
    view_ = std::move(view);
  }
  std::lock_guard guard(terminalMutex_);
  DrawView();
}

// Never waits: it takes every key already there and builds line_ across calls, returning kLine
// with the line at Enter.
TerminalUser::LineRead TerminalUser::ReadLine(std::string& line) {
  LineRead read = LineRead::kNothing;
  bool ended = false;
  {
    std::lock_guard terminal(terminalMutex_);
    {
      std::lock_guard guard(mutex_);
      if (inputEnded_) return LineRead::kEnded;
      // While a box is open, the keys are its own.
      if (!view_ || !boxes_.empty()) return LineRead::kNothing;
    }
    for (bool more = true; more;) {
      const Key key = terminal_->ReadKey(0);
      // Ctrl-O only queues a press and is handled before mutex_ is taken; reading then goes on.
      if (key.kind == KeyKind::kWindowOk) {
        PressNewestWindowOk();
        continue;
      }
      std::lock_guard guard(mutex_);
      switch (key.kind) {
        case KeyKind::kNone:
          more = false;
          break;
        case KeyKind::kClosed:
          // The end is noted only after both locks are released.
          inputEnded_ = ended = true;
          more = false;
          break;
        case KeyKind::kChar:
          // Alt characters are left out of the line.
          if (!key.alt) line_ += key.ch;
          break;
        case KeyKind::kBackspace:
          if (!line_.empty()) line_.pop_back();
          break;
        case KeyKind::kClearLine:
          line_.clear();
          break;
        case KeyKind::kEnter:
          // One line at a time: the keys after it wait for the next look.
          line = std::move(line_);
          line_.clear();
          read = LineRead::kLine;
          more = false;
          break;
        default:
          break;
      }
    }
    // Drawn while terminalMutex_ is still held, which DrawView needs from its callers.
    DrawView();
  }
  if (ended) {
    hands_.Note("  ! the terminal's input ended");
    return LineRead::kEnded;
  }
  return read;
}

void TerminalUser::EndView() {
  bool boxOpen = false;
  {
    std::lock_guard guard(mutex_);
    view_.reset();
    line_.clear();
    boxOpen = !boxes_.empty();
  }
  // The box keeps the screen; when the last box closes, Closed finds view_ empty and hides the
  // terminal.
  if (boxOpen) return;
  std::lock_guard guard(terminalMutex_);
  terminal_->Hide();
}

// Caller holds terminalMutex_. From the top the picture has the view's lines, then each modeless
// window after a blank line, the Ctrl-O hint and the prompt line.
void TerminalUser::DrawView() {
  std::string view;
  std::string typed;
  {
    std::lock_guard guard(mutex_);
    if (!view_ || !boxes_.empty()) return;  // a box has the terminal: the view waits
    view = *view_;
    typed = line_;
  }
  // The floor of 1 keeps the sizes usable when the terminal reports 0 or less.
  const int width = std::max(terminal_->Width(), 1);
  const auto height = static_cast<std::size_t>(std::max(terminal_->Height(), 1));
  std::vector<std::string> under;
  const std::vector<Picture> windows = DrawModelessWindows(desktop_, width);
  for (const Picture& window : windows) {
    under.emplace_back();
    under.insert(under.end(), window.lines.begin(), window.lines.end());
  }
  if (!windows.empty()) {
    const std::vector<HWnd> open = desktop_.ModelessWindows();
    if (!open.empty()) under.push_back(WindowOkHint(desktop_, open.back()));
  }
  under.push_back(std::string(kPrompt) + typed);
  // The windows and the line typed stay in sight; on a screen too short for all, the view
  // gives up its last lines.
  std::vector<std::string> lines = LinesOf(view);
  // Height 24 with 5 lines below leaves room 19: a 30-line view keeps 19 lines, the last replaced
  // by "...". With 24 or more lines below, the view goes entirely.
  const std::size_t room = height > under.size() ? height - under.size() : 0;
  if (lines.size() > room) {
    lines.resize(room);
    if (room > 0) lines.back() = "...";
  }
  Picture picture;
  picture.atTop = true;
  picture.lines = std::move(lines);
  picture.lines.insert(picture.lines.end(), under.begin(), under.end());
  // The cursor sits on the prompt line, just after the text typed so far.
  picture.cursorRow = static_cast<int>(picture.lines.size()) - 1;
  picture.cursorColumn = static_cast<int>(kPrompt.size() + typed.size());
  // Lines of the screen's width, so that each covers what was there before.
  for (std::string& line : picture.lines) {
    if (line.size() < static_cast<std::size_t>(width))
      line.resize(static_cast<std::size_t>(width), ' ');
  }
  terminal_->Show(picture);
}

void TerminalUser::PressNewestWindowOk() {
  const std::vector<HWnd> windows = desktop_.ModelessWindows();
  if (windows.empty()) return;
  const HWnd window = windows.back();
  // Through the window's thread, when it next takes its messages, as a click would.
  std::weak_ptr<TerminalUser> self = weak_from_this();
  // The window may be gone before its thread runs this, hence IsWindow; Enter with no focused
  // control presses the default button, or sends IDOK if there is none.
  desktop_.QueueInput(window, [self, window] {
    auto user = self.lock();
    if (user && user->desktop_.IsWindow(window)) user->Enter(window, nullptr);
  });
}

// ---- What the keys do ----

void TerminalUser::HandleKey(HWnd box, const Key& key, bool duringWork) {
  if (!desktop_.IsWindow(box)) return;
  HWnd focus = FocusIn(box);
  std::shared_ptr<const Window> control = focus == HWnd::kNone ? nullptr : desktop_.Snapshot(focus);
  // During work an edit takes no typing; those keys go to KeyDuringWork like any other.
  bool inEdit = control && control->kind == WindowKind::kEdit && !duringWork;
  if (inEdit && ((key.kind == KeyKind::kChar && !key.alt) || key.kind == KeyKind::kBackspace)) {
    // Backspace reaches the edit as the character '\b'.
    Type(box, focus, static_cast<int>(control->id), key.kind == KeyKind::kChar ? key.ch : '\b');
    return;
  }
  // Any key other than typing ends the current run first, so the transcript keeps the keys in
  // order.
  FlushTyped(box);
  if (duringWork) {
    KeyDuringWork(box, key, control.get());
  } else {
    KeyOnBox(box, key, control.get());
  }
}

void TerminalUser::KeyDuringWork(HWnd box, const Key& key, const Window* control) {
  // Only Tab, Shift-Tab, Escape, and Enter or Space on a focused push button do anything here;
  // Enter never falls back to the default button.
  const bool onPush = control != nullptr && IsPush(*control);
  switch (key.kind) {
    case KeyKind::kTab:
    case KeyKind::kBackTab:
      MoveFocus(box, key.kind == KeyKind::kTab ? 1 : -1);
      break;
    case KeyKind::kEnter:
    case KeyKind::kChar:
      if (onPush && (key.kind == KeyKind::kEnter || key.ch == ' ')) {
        hands_.Press(box, std::to_string(control->id));
      }
      break;
    case KeyKind::kEscape:
      Escape(box, true);
      break;
    default:
      break;
  }
}

void TerminalUser::KeyOnBox(HWnd box, const Key& key, const Window* control) {
  const bool inEdit = control != nullptr && control->kind == WindowKind::kEdit;
  const bool inList = control != nullptr && (control->kind == WindowKind::kListBox ||
                                             control->kind == WindowKind::kComboBox);
  // A list view handles its own keys first; only keys it declines reach the switch.
  if (control != nullptr && control->kind == WindowKind::kListView &&
      ListViewKey(hands_, box, *control, key)) {
    return;
  }
  switch (key.kind) {
    case KeyKind::kTab:
      MoveFocus(box, 1);
      break;
    case KeyKind::kBackTab:
      MoveFocus(box, -1);
      break;
    case KeyKind::kEnter:
      Enter(box, control);
      break;
    case KeyKind::kEscape:
      Escape(box, false);
      break;
    case KeyKind::kChar:
      // Space acts on the focused control; any other character, or Alt with any character
      // including space, is taken as a mnemonic.
      if (key.ch == ' ' && !key.alt && control != nullptr) {
        Space(box, *control);
      } else {
        Mnemonic(box, key.ch);
      }
      break;
    case KeyKind::kDelete:
    case KeyKind::kClearLine:
    case KeyKind::kLeft:
    case KeyKind::kRight:
      // Outside an edit, Left and Right move the focus like Shift-Tab and Tab, while Delete and
      // Ctrl-U do nothing.
      if (inEdit) {
        EditKey(*control, key.kind);
      } else if (key.kind == KeyKind::kLeft || key.kind == KeyKind::kRight) {
        MoveFocus(box, key.kind == KeyKind::kRight ? 1 : -1);
      }
      break;
    case KeyKind::kHome:
    case KeyKind::kEnd:
      if (inEdit) EditKey(*control, key.kind);
      if (inList) ListKey(box, *control, key.kind);
      break;
    case KeyKind::kUp:
    case KeyKind::kDown:
    case KeyKind::kPageUp:
    case KeyKind::kPageDown:
      // Lists take all four keys; elsewhere PgUp and PgDn do nothing, and Up and Down click an
      // edit's spin button or move the focus.
      if (inList) {
        ListKey(box, *control, key.kind);
      } else if (HWnd spin = inEdit ? SpinWithArrowKeys(desktop_, control->handle) : HWnd::kNone;
                 spin != HWnd::kNone && (key.kind == KeyKind::kUp || key.kind == KeyKind::kDown)) {
        // The arrow keys click the arrows of the spin button attached to the edit.
        hands_.Spin(box, desktop_.GetDlgCtrlID(spin), key.kind == KeyKind::kUp ? 1 : -1);
      } else if (key.kind == KeyKind::kUp || key.kind == KeyKind::kDown) {
        MoveFocus(box, key.kind == KeyKind::kDown ? 1 : -1);
      }
      break;
    default:
      break;
  }
}

HWnd TerminalUser::FocusIn(HWnd box) {
  HWnd focus = desktop_.GetFocus();
  // Only a direct child of the box counts, so focus in another window or deeper inside gives
  // kNone.
  if (focus == HWnd::kNone || desktop_.GetParent(focus) != box) return HWnd::kNone;
  return focus;
}

void TerminalUser::Focus(HWnd control) {
  desktop_.SetFocus(control);
  // Into an edit the keyboard comes at the end of its text.
  auto window = desktop_.Snapshot(control);
  if (window && window->kind == WindowKind::kEdit) {
    desktop_.SendMessage(control, em::kSetSel, Caret(window->text.size()),
                         static_cast<std::intptr_t>(window->text.size()));
  }
}

void TerminalUser::MoveFocus(HWnd box, int step) {
  auto cycle = TabCycle(desktop_, box);
  if (cycle.empty()) return;
  auto count = static_cast<int>(cycle.size());
  HWnd focus = FocusIn(box);
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (cycle[static_cast<std::size_t>(i)]->handle == focus) at = i;
  }
  // With 3 controls and focus at 0, step -1 gives ((0 - 1) % 3 + 3) % 3 = 2, the last. With the
  // focus outside the cycle, Tab starts at the first control and Shift-Tab at the last.
  int next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
  Focus(cycle[static_cast<std::size_t>(next)]->handle);
}

void TerminalUser::Type(HWnd box, HWnd edit, int id, char c) {
  bool other = false;
  {
    std::lock_guard guard(mutex_);
    Shown& shown = boxes_[box];
    // A run belongs to one control id; typing into another edit first notes the earlier run on its
    // own.
    other = !shown.typed.empty() && shown.typedId != id;
  }
  if (other) FlushTyped(box);
  {
    std::lock_guard guard(mutex_);
    Shown& shown = boxes_[box];
    shown.typedId = id;
    shown.typed += c;
  }
  // The character goes through the edit's own procedure, which does the inserting or deleting.
  desktop_.SendMessage(edit, wm::kChar, static_cast<unsigned char>(c), 1);
}

void TerminalUser::EditKey(const Window& edit, KeyKind kind) {
  std::size_t length = edit.text.size();
  // The caret is the selection end, clamped to the text length; moves below leave an empty
  // selection at the new caret.
  std::size_t caret = std::min(edit.selEnd, length);
  std::string id = std::to_string(edit.id);
  switch (kind) {
    case KeyKind::kLeft:
      caret = caret > 0 ? caret - 1 : 0;
      break;
    case KeyKind::kRight:
      caret = std::min(caret + 1, length);
      break;
    case KeyKind::kHome:
      caret = 0;
      break;
    case KeyKind::kEnd:
      caret = length;
      break;
    case KeyKind::kDelete:
      if (caret == length) return;
      // The character after the caret goes as a Backspace over it would take it, through the
      // control's procedure.
      hands_.Note("  > delete " + id);
      // With "abc" and the caret at 1, this selects 1 to 2, and the Backspace removes 'b'.
      desktop_.SendMessage(edit.handle, em::kSetSel, Caret(caret),
                           static_cast<std::intptr_t>(caret + 1));
      desktop_.SendMessage(edit.handle, wm::kChar, '\b', 1);
      return;
    case KeyKind::kClearLine:
      hands_.Note("  > clear " + id);
      // 0 to -1 selects the whole text, which the Backspace then removes.
      desktop_.SendMessage(edit.handle, em::kSetSel, 0, -1);
      desktop_.SendMessage(edit.handle, wm::kChar, '\b', 1);
      return;
    default:
      return;
  }
  desktop_.SendMessage(edit.handle, em::kSetSel, Caret(caret), static_cast<std::intptr_t>(caret));
}

void TerminalUser::ListKey(HWnd box, const Window& list, KeyKind kind) {
  auto count = static_cast<int>(list.items.size());
  if (count == 0) return;
  // One row less than is shown, so a page move keeps one entry in sight, and never less than 1:
  // with 8 rows shown, PgDn from 3 targets 10, clamped to the last entry.
  int page = std::max(ListRowsShown(list) - 1, 1);
  // The scroll offset lives in listTops, which Draw hands to the next picture.
  if (list.kind == WindowKind::kListBox && (list.style & lbs::kNoSel)) {
    // Nothing to select: the keys scroll the entries.
    std::lock_guard guard(mutex_);
    std::size_t& top = boxes_[box].listTops[list.handle];
    int moved =
        ListKeyTarget(kind, static_cast<int>(top), page, count - 1).value_or(static_cast<int>(top));
    top = static_cast<std::size_t>(std::clamp(moved, 0, count - 1));  // drawing keeps it full
    return;
  }
  int selected = list.curSel;
  int next = ListKeyTarget(kind, selected, page, count - 1).value_or(selected);
  next = std::clamp(next, 0, count - 1);
  // No move means no note: Up on the first entry does nothing. With nothing selected (curSel -1),
  // Down picks entry 0.
  if (next == selected) return;
  hands_.Note("  > pick " + std::to_string(list.id) + " " + std::to_string(next) + " " +
              Quote(list.items[static_cast<std::size_t>(next)]));
  hands_.SelectEntry(box, list, next);
}

void TerminalUser::Space(HWnd box, const Window& control) {
  // Hidden or disabled buttons, and every control that is not a button, ignore Space.
  if (control.kind != WindowKind::kButton || !Usable(control)) return;
  if (IsPush(control)) {
    hands_.Press(box, std::to_string(control.id));
    return;
  }
  // A click on a check box or radio button: the control (or the dialog) changes its state.
  hands_.Note(std::string(control.check == bst::kChecked ? "  > uncheck " : "  > check ") +
              std::to_string(control.id));
  desktop_.SendMessage(control.handle, bm::kClick, 0, 0);
}

void TerminalUser::Enter(HWnd box, const Window* focused) {
  if (focused != nullptr && IsPush(*focused) && Usable(*focused)) {
    hands_.Press(box, std::to_string(focused->id));
    return;
  }
  // The id comes from the dialog when its high word says it has one; otherwise IDOK.
  auto defId = static_cast<std::uintptr_t>(desktop_.SendMessage(box, dm::kGetDefId, 0, 0));
  int id = HiWord(defId) == dm::kHasDefId ? LoWord(defId) : id::kOk;
  HWnd button = desktop_.GetDlgItem(box, id);
  if (button == HWnd::kNone) {
    // No such button: the dialog hears of Enter as the system tells it, an IDOK command.
    hands_.Note("  > enter");
    // The command goes to the dialog itself, with no control handle.
    desktop_.SendMessage(box, wm::kCommand, MakeWParam(id::kOk, bn::kClicked), 0);
    return;
  }
  auto window = desktop_.Snapshot(button);
  if (!window || !IsPush(*window) || !Usable(*window)) return;  // a disabled default: nothing
  hands_.Press(box, std::to_string(id));
}

void TerminalUser::Escape(HWnd box, bool duringWork) {
  HWnd cancel = desktop_.GetDlgItem(box, id::kCancel);
  if (duringWork) {
    // Busy with its work, the dialog hears only its buttons: Escape clicks its Cancel button.
    auto window = desktop_.Snapshot(cancel);
    if (!window || !IsPush(*window) || !Usable(*window)) return;
    hands_.Note("  > escape");
    hands_.Press(box, std::to_string(id::kCancel));
    return;
  }
  hands_.Note("  > escape");
  // Outside work the cancel command is sent even when the box has no Cancel button; only a
  // disabled Cancel button stops it.
  if (cancel != HWnd::kNone && !desktop_.IsWindowEnabled(cancel)) return;
  desktop_.SendMessage(box, wm::kCommand, MakeWParam(id::kCancel, bn::kClicked),
                       static_cast<std::intptr_t>(cancel));
}

// The first visible child with the mnemonic wins. A matching edit, group box or disabled button is
// passed over, so a later match can take the key. A button gets the focus and then the Space
// action, pressing a push button or clicking a check box.
void TerminalUser::Mnemonic(HWnd box, char c) {
  char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto children = desktop_.Children(box);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Window& child = *children[i];
    if (!(child.style & ws::kVisible) || MnemonicOf(child.text) != wanted) continue;
    if (child.kind == WindowKind::kStatic) {
      // A label's mnemonic goes to the control after it.
      for (std::size_t j = i + 1; j < children.size(); ++j) {
        if (Focusable(*children[j])) {
          Focus(children[j]->handle);
          return;
        }
      }
      // A label with no reachable control after it ends the search.
      return;
    }
    if (child.kind != WindowKind::kButton || IsGroupBox(child) || !Usable(child)) continue;
    Focus(child.handle);
    Space(box, child);
    return;
  }
}

}  // namespace plat::standin

// ---- The front-end API's terminal user ----

namespace plat::front_end {

bool TerminalAvailable() {
  return standin::HostTerminalAvailable();
}

namespace {

std::mutex installedMutex;
// Only a weak reference; once the desktop drops the user, Installed() gives null and the front-end
// calls below do nothing.
std::weak_ptr<standin::TerminalUser> installed;

std::shared_ptr<standin::TerminalUser> Installed() {
  std::lock_guard guard(installedMutex);
  return installed.lock();
}

}  // namespace

bool InstallTerminalUser() {
  if (!TerminalAvailable() || !HasCurrentMachine()) return false;
  auto* desktop = dynamic_cast<standin::Desktop*>(&CurrentMachine().ui());
  if (desktop == nullptr) return false;
  auto user = std::make_shared<standin::TerminalUser>(*desktop, standin::OpenHostTerminal());
  desktop->SetUser(user);
  std::lock_guard guard(installedMutex);
  installed = user;
  return true;
}

void RemoveTerminalUser() {
  {
    std::lock_guard guard(installedMutex);
    installed.reset();
  }
  // The desktop is found through Desktop::Current(); with none, only the weak reference is
  // dropped.
  if (standin::Desktop* desktop = standin::Desktop::Current()) desktop->SetUser(nullptr);
}

void ShowTerminalView(std::string_view view) {
  if (auto user = Installed()) user->SetView(std::string(view));
}

TerminalLine ReadTerminalLine(std::string& line) {
  auto user = Installed();
  if (!user) return TerminalLine::kNothing;
  switch (user->ReadLine(line)) {
    case standin::TerminalUser::LineRead::kLine:
      return TerminalLine::kLine;
    case standin::TerminalUser::LineRead::kEnded:
      return TerminalLine::kEnded;
    case standin::TerminalUser::LineRead::kNothing:
      break;
  }
  return TerminalLine::kNothing;
}

void EndTerminalView() {
  if (auto user = Installed()) user->EndView();
}

// Needs no terminal user: it draws the current desktop's modeless windows at 80 columns and joins
// their text, empty without a desktop.
std::string ModelessWindowsText() {
  standin::Desktop* desktop = standin::Desktop::Current();
  if (desktop == nullptr) return "";
  std::string text;
  for (const standin::Picture& picture : standin::DrawModelessWindows(*desktop, 80)) {
    text += picture.Text();
  }
  return text;
}

}  // namespace plat::front_end
