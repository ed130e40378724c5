// The lines of a user's script, as the scripted users of both machines read them (the
// stand-in's and the one of the Win32 backend): "<text> => <action>; ..." and progress lines
// "<text> @<n> => ...", with the texts of the transcript quoted the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::standin {

struct ScriptAction {
  enum class Kind {
    kPress,
    kCheck,
    kUncheck,
    kType,
    kSet,
    kPick,
    kSpin,
    kClick,
    kDoubleClick,
    kEject,
    kInsert,
    kWait,
    kCancelPath
  };
  Kind kind = Kind::kPress;
  std::string button;  ///< kPress
  int id = 0;          ///< control actions
  std::string text;    ///< kType, kSet, kPick; the row of kClick, kDoubleClick
  int clicks = 0;      ///< kSpin: negative for the down arrow
  int x = 8;  ///< kClick, kDoubleClick: pixels from the list's left edge (8: mid state image)
  char drive = 'A';                ///< kEject, kInsert
  std::uint32_t milliseconds = 0;  ///< kWait
};

struct ScriptLine {
  std::size_t number = 0;  ///< line of the file, or the order it was given in
  std::string source;
  std::string match;              ///< "*" matches any box
  std::optional<int> progressAt;  ///< a progress line: acts at this bar position
  std::vector<ScriptAction> actions;
  bool used = false;
};

/// Parses one line of script; nullopt with `error` set when it is not valid. Blank lines and
/// comments give a line with nothing to match (`match` empty).
std::optional<ScriptLine> ParseScriptLine(std::string_view text, std::string& error);

/// Parses a script's text (lines numbered after `lastNumber`) and adds its lines to `lines`;
/// false with `error` naming the first bad line, and nothing added.
bool ParseScript(std::string_view text, std::size_t lastNumber, std::vector<ScriptLine>& lines,
                 std::string& error);
/// A message box's kind as the transcript names it: its buttons, its icon, and whether it is
/// topmost ("Retry/Cancel, exclamation", "OK", "Yes/No, question, topmost").
std::string MessageBoxKind(std::uint32_t type);
/// A button's caption without its '&' marks ("&&" stands for one '&').
std::string WithoutAmpersands(std::string_view caption);
/// Whether a button named in a script is a number (a control id) rather than a caption.
bool IsNumber(std::string_view text);

/// The same unscripted box coming back this many times in a row ends the process (a loop
/// waiting for the world to change), with this exit code.
inline constexpr int kUnscriptedLoopLimit = 20;
inline constexpr int kUnscriptedLoopExitCode = 71;
/// Counts how many times in a row the same unscripted box came back.
class UnscriptedRun {
 public:
  /// The box (its name and texts, as one identity) came back unscripted: the run's length.
  int Count(const std::string& identity) {
    run_ = identity == last_ ? run_ + 1 : 1;
    last_ = identity;
    return run_;
  }
  /// A script line answered a box: the run is broken.
  void Reset() {
    run_ = 0;
    last_.clear();
  }

 private:
  std::string last_;
  int run_ = 0;
};
/// Ends the process for a box that came back unscripted `run` times in a row: says so on
/// standard error, naming the box, and exits with kUnscriptedLoopExitCode.
[[noreturn]] void EndUnscriptedLoop(std::string_view boxName, int run);

/// Text in double quotes, with \\, \", \n, \r, \t and \xHH for other control characters.
std::string Quote(std::string_view text);
/// Seconds as a script and the transcript write them: "2", "0.250".
std::string Seconds(std::uint32_t milliseconds);
/// Whether `part` is in `text`, without regard to case.
bool ContainsNoCase(std::string_view text, std::string_view part);

}  // namespace plat::standin
