// Keys read from a terminal: the bytes a terminal sends for a key press (plain characters,
// control characters, escape sequences for arrows and function keys) decoded into keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::standin {

enum class KeyKind {
  kNone,    ///< no key came in time
  kClosed,  ///< the terminal's input ended: no key will ever come
  kRedraw,  ///< the screen must be drawn again (Ctrl-L, a new size, back from a stop)
  kChar,    ///< a printable character (`ch`)
  kTab,
  kBackTab,  ///< Shift-Tab
  kEnter,
  kEscape,
  kBackspace,
  kDelete,
  kClearLine,  ///< Ctrl-U
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kWindowOk,  ///< Ctrl-O: OK of the newest modeless window shown under a front end's view
};

struct Key {
  KeyKind kind = KeyKind::kNone;
  char ch = 0;       ///< kChar
  bool alt = false;  ///< typed with Alt (an escape before the character)
  friend bool operator==(const Key&, const Key&) = default;
};

/// A printable character as a key.
inline Key CharKey(char c, bool alt = false) {
  return Key{KeyKind::kChar, c, alt};
}

/// Where a key moves the position `current` in a list whose page is `page` entries: Up, Down,
/// PgUp and PgDn move from it, Home to 0 and End to `last`. Not clamped to the list; nullopt
/// for any other key.
std::optional<int> ListKeyTarget(KeyKind kind, int current, int page, int last);

/// Turns the bytes a terminal sends into keys. Bytes come in pieces; an escape sequence cut
/// between two pieces waits for the rest, and a lone escape is the Escape key once no more
/// bytes follow (Flush). Sequences and characters it does not know are dropped, so are
/// characters outside ASCII.
class KeyDecoder {
 public:
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  /// The next complete key; nullopt when no whole key is waiting.
  std::optional<Key> Next();
  /// True when bytes wait that may begin a longer sequence.
  bool Pending() const { return !buffer_.empty(); }
  /// Takes what waits as it stands: a lone escape is Escape, a cut sequence is dropped.
  std::optional<Key> Flush();

 private:
  std::string buffer_;
};

}  // namespace plat::standin
