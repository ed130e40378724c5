// The terminal user: someone at a terminal in front of the machine, who answers its dialogs and
// message boxes there. When a modal box waits for input, the box is drawn (box_picture.h) and
// the keys typed act on it as the system's own input would:
//
//   Tab, Shift-Tab        next or previous control (with a tab stop)
//   characters            typed into the focused edit through its window procedure, so that
//                         a procedure put in its place sees each one; Backspace, Delete,
//                         Left, Right, Home, End and Ctrl-U (clear) edit there too
//   Space                 presses the focused button, ticks the focused check box
//   Enter                 presses the focused push button, else the default one
//   Escape                the cancel path (IDCANCEL, as the Escape key sends it)
//   Up, Down, PgUp, PgDn  move in a list box or combo box; in an edit with a spin button that
//                         takes arrow keys, Up and Down click its arrows; elsewhere Up and Down
//                         move between controls
//   a mnemonic (&x)       Alt-x, or x when the focus is not in an edit, presses that button
//   Ctrl-L                draws the screen again
//
// A dialog doing its own work (a progress dialog) is drawn again whenever its bar moves; keys
// typed meanwhile reach it when its work next takes messages, as clicks would: Tab, Enter or
// Space on the focused button, Escape on its Cancel button. One box has the terminal at a
// time: the modal box opened last among those still asking for the user (a box over another,
// or a box of another thread). Every action is written to log/ui.log. Once the terminal's input has
// ended, boxes are left to the scripted user (its script, else their cancel path).
//
// A front end may also give it a view of its own (SetView): the terminal user then keeps the
// terminal while no modal box has it, shows the view from the top of the screen with the
// machine's open modeless windows under it and a line for the front end's commands at the
// foot, and reads the keys (ReadLine): Ctrl-O presses OK (the default button) of the newest
// modeless window, through its thread's messages as a click would; the other keys edit the
// line, which Enter hands to the front end. A modal box covers the view while it is open; the
// view comes back when it closes.
//
// Front ends install and remove it through the front-end API (platform/front_end.h), which
// terminal_user.cpp implements.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/standin/terminal.h"
#include "platform/standin/ui_user.h"
#include "platform/standin/user_hands.h"

namespace plat::standin {

class Desktop;

class TerminalUser final : public UiUser, public std::enable_shared_from_this<TerminalUser> {
 public:
  /// How long one look at the keyboard waits (host time) before the box's loop goes on; the
  /// loop then lets as much machine time pass, so that the machine's timers and messages keep
  /// running while nobody types (on a discrete clock, time passes as at the terminal).
  static constexpr int kKeyPollMs = 50;

  TerminalUser(Desktop& desktop, std::shared_ptr<Terminal> terminal);
  /// Gives the terminal back.
  ~TerminalUser() override;
  TerminalUser(const TerminalUser&) = delete;
  TerminalUser& operator=(const TerminalUser&) = delete;

  void Opened(HWnd box) override;
  void Closed(HWnd box) override;
  IdleAnswer Idle(HWnd box) override;
  void ProgressChanged(HWnd box, HWnd bar, int position) override;

  /// Does what a key does to a box, on the box's thread. `duringWork`: the box is busy with
  /// its own work, so only its buttons react (Tab, Enter and Space on the focused one, Escape
  /// on Cancel).
  void HandleKey(HWnd box, const Key& key, bool duringWork = false);

  /// What ReadLine found.
  enum class LineRead { kNothing, kLine, kEnded };
  /// Shows `view` (lines of the front end's own) at the top of the terminal, with the open
  /// modeless windows under it, while no modal box has the terminal.
  void SetView(std::string view);
  /// Takes the keys typed since the last look (without waiting) while no modal box has the
  /// terminal, and draws the view again: kLine with the line when Enter ended one, kEnded once
  /// the terminal's input has ended, else kNothing (also without a view).
  LineRead ReadLine(std::string& line);
  /// Takes the view away: the terminal is given back unless a modal box has it.
  void EndView();

 private:
  struct Shown {
    std::uint64_t order = 0;       ///< opening order: the latest open box has the terminal
    std::uint64_t seenMs = 0;      ///< machine time its loop or its bar last asked for the user
    bool prepared = false;         ///< the caret of its first edit set for the keyboard
    HWnd lastFocus = HWnd::kNone;  ///< the control that had the focus when it was last drawn
    int typedId = 0;               ///< characters typed but not yet logged, and their edit
    std::string typed;
    std::map<HWnd, std::size_t> listTops;
  };

  /// Notes that the box waits for the user; true when it is the one to have the terminal.
  bool TakeTurn(HWnd box);
  /// Before a box is drawn: gives the focus back to the control that had it, else to the first
  /// control, when the box has none; the first time, puts the caret at the end of the focused
  /// edit's text.
  void Prepare(HWnd box);
  /// Draws the box on the terminal. Call with terminalMutex_ held.
  void Draw(HWnd box);
  void InputEnded();
  /// Draws the view with the modeless windows under it. Call with terminalMutex_ held.
  void DrawView();
  /// Presses OK (the default button) of the newest modeless window still open, on its thread.
  void PressNewestWindowOk();
  /// Writes the characters typed into an edit so far as one `> type` line.
  void FlushTyped(HWnd box);

  // What the keys do (terminal_user.cpp).
  /// A key while the box works: Tab and Shift+Tab move the focus, Enter and Space press the
  /// focused push button, Escape cancels.
  void KeyDuringWork(HWnd box, const Key& key, const Window* control);
  /// A key on a box waiting for the user, other than one typed into the focused edit.
  void KeyOnBox(HWnd box, const Key& key, const Window* control);
  HWnd FocusIn(HWnd box);
  void MoveFocus(HWnd box, int step);
  void Focus(HWnd control);
  void Type(HWnd box, HWnd edit, int id, char c);
  void EditKey(const Window& edit, KeyKind kind);
  void ListKey(HWnd box, const Window& list, KeyKind kind);
  void Space(HWnd box, const Window& control);
  void Enter(HWnd box, const Window* focused);
  void Escape(HWnd box, bool duringWork);
  void Mnemonic(HWnd box, char c);

  Desktop& desktop_;
  UserHands hands_;
  std::mutex terminalMutex_;  ///< taken before mutex_ when both are
  std::shared_ptr<Terminal> terminal_;
  std::mutex mutex_;
  std::map<HWnd, Shown> boxes_;  ///< the modal boxes open
  std::uint64_t nextOrder_ = 0;
  bool inputEnded_ = false;
  std::optional<std::string> view_;  ///< the front end's view, while it has one
  std::string line_;                 ///< the line typed at the view so far
};

}  // namespace plat::standin
