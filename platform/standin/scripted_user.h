// The scripted user: answers dialogs and message boxes from a script, read from the file that
// TOLVANE_UI_SCRIPT names when the machine opens, or given by a test.
//
//   # a comment
//   <text> => <action>; <action>; ...      acts when a box that says <text> waits for input
//   <text> @<n> => <action>; ...           acts when a progress bar of such a dialog reaches n
//
// <text> is found, regardless of case, in the title or any control's text; `*` matches any
// box. Lines are used once each: a box takes the first unused line that matches it. Actions:
// a button's caption (without '&') or id, or `press <button>`; `check <id>`, `uncheck <id>`;
// `type <id> <text>` (character by character), `set <id> <text>` (as a paste); `pick <id>
// <entry>` (a list box or combo box); `spin <id> <clicks>` (the up arrow, the down arrow for a
// negative number); `click <id> <row> [at <x>]`, `dblclick <id> <row> [at <x>]` on a list view's
// row; `eject A`, `insert A`; `wait <seconds>`; `cancel path` (what an unscripted box gets, as an
// answer). A text may be put in double quotes (with \" \\ \n \t \b escapes) to keep blanks or a
// ';'. A line whose actions press no button then presses the default one. A box that no line
// answers gets its cancel path and is marked unscripted; the same unscripted box coming back
// many times in a row ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standin/ui_script.h"
#include "platform/standin/ui_user.h"
#include "platform/standin/user_hands.h"

namespace plat::standin {

class Desktop;

class ScriptedUser final : public UiUser {
 public:
  /// Boxes coming back unscripted this many times in a row end the process.
  static constexpr int kLoopLimit = kUnscriptedLoopLimit;
  /// Exit code of a process ended that way.
  static constexpr int kLoopExitCode = kUnscriptedLoopExitCode;
  /// The largest script file read (1 MB): far more than any session answers.
  static constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

  explicit ScriptedUser(Desktop& desktop);

  /// Adds the lines of a script text after those already there; false with `error` naming
  /// the first bad line (and nothing added).
  bool Add(std::string_view text, std::string& error);
  /// Adds the lines of a host file, which must be a regular file of at most kMaxScriptBytes
  /// (a pipe or a device is refused: it could block or never end).
  bool Load(const std::string& hostPath, std::string& error);
  /// The lines not used so far, as written.
  std::vector<std::string> UnusedLines();

  void Closed(HWnd box) override;
  IdleAnswer Idle(HWnd box) override;
  void ProgressChanged(HWnd box, HWnd bar, int position) override;

 private:
  // A line at work on a box: the next action, whether it pressed a button, a wait under way.
  struct Active {
    std::size_t line = 0;
    std::size_t next = 0;
    bool pressed = false;
    std::optional<std::uint64_t> waitUntil;
  };
  bool Matches(const ScriptLine& line, const std::vector<std::string>& texts) const;
  /// Does one action; true when it answered the box (pressed a button, took the cancel path).
  bool Perform(HWnd box, const ScriptAction& action);
  IdleAnswer Unscripted(HWnd box, const std::vector<std::string>& texts);

  Desktop& desktop_;
  UserHands hands_;
  std::mutex mutex_;
  std::vector<ScriptLine> lines_;
  std::map<HWnd, Active> active_;
  UnscriptedRun unscripted_;
};

}  // namespace plat::standin
