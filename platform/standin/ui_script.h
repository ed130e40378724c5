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
/// Text in double quotes, with \\, \", \n, \r, \t and \xHH for other control characters.
std::string Quote(std::string_view text);
/// Seconds as a script and the transcript write them: "2", "0.250".
std::string Seconds(std::uint32_t milliseconds);
/// Whether `part` is in `text`, without regard to case.
bool ContainsNoCase(std::string_view text, std::string_view part);

}  // namespace plat::standin
