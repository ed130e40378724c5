#include "platform/standin/terminal_keys.h"

namespace plat::standin {

namespace {

constexpr char kEsc = '\x1b';

// A key from a single byte; kNone for bytes that are no key here.
Key ByteKey(unsigned char c) {
  switch (c) {
    case '\t':
      return Key{KeyKind::kTab};
    case '\r':
    case '\n':
      return Key{KeyKind::kEnter};
    case 0x7F:
    case '\b':
      return Key{KeyKind::kBackspace};
    case 0x0C:  // Ctrl-L
      return Key{KeyKind::kRedraw};
    case 0x15:  // Ctrl-U
      return Key{KeyKind::kClearLine};
    case 0x01:  // Ctrl-A
      return Key{KeyKind::kHome};
    case 0x05:  // Ctrl-E
      return Key{KeyKind::kEnd};
    case 0x0F:  // Ctrl-O
      return Key{KeyKind::kWindowOk};
  }
  if (c >= 0x20 && c < 0x7F) return CharKey(static_cast<char>(c));
  return Key{};
}

// The key of "ESC [ <params> <final>" or "ESC O <final>".
Key SequenceKey(std::string_view params, char final) {
  switch (final) {
    case 'A':
      return Key{KeyKind::kUp};
    case 'B':
      return Key{KeyKind::kDown};
    case 'C':
      return Key{KeyKind::kRight};
    case 'D':
      return Key{KeyKind::kLeft};
    case 'H':
      return Key{KeyKind::kHome};
    case 'F':
      return Key{KeyKind::kEnd};
    case 'Z':
      return Key{KeyKind::kBackTab};
    case '~': {
      std::string_view number = params.substr(0, params.find(';'));
      if (number == "1" || number == "7") return Key{KeyKind::kHome};
      if (number == "4" || number == "8") return Key{KeyKind::kEnd};
      if (number == "3") return Key{KeyKind::kDelete};
      if (number == "5") return Key{KeyKind::kPageUp};
      if (number == "6") return Key{KeyKind::kPageDown};
      return Key{};
    }
  }
  return Key{};
}

// Length of a UTF-8 sequence from its first byte (1 for anything that is not a lead byte).
std::size_t Utf8Length(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::optional<Key> KeyDecoder::Next() {
  while (!buffer_.empty()) {
    auto c = static_cast<unsigned char>(buffer_[0]);
    if (c != static_cast<unsigned char>(kEsc)) {
      if (c >= 0x80) {
        // A character outside ASCII: dropped whole once all of it is there.
        std::size_t length = Utf8Length(c);
        if (buffer_.size() < length) return std::nullopt;
        buffer_.erase(0, length);
        continue;
      }
      buffer_.erase(0, 1);
      Key key = ByteKey(c);
      if (key.kind != KeyKind::kNone) return key;
      continue;
    }
    if (buffer_.size() == 1) return std::nullopt;  // Escape, or the start of a sequence
    char second = buffer_[1];
    if (second == '[' || second == 'O') {
      // CSI: parameter and intermediate bytes, then a final byte; SS3: one final byte.
      std::size_t i = 2;
      if (second == '[') {
        while (i < buffer_.size() && static_cast<unsigned char>(buffer_[i]) >= 0x20 &&
               static_cast<unsigned char>(buffer_[i]) <= 0x3F) {
          ++i;
        }
      }
      if (i >= buffer_.size()) return std::nullopt;
      char final = buffer_[i];
      Key key = SequenceKey(std::string_view(buffer_).substr(2, i - 2), final);
      buffer_.erase(0, i + 1);
      if (key.kind != KeyKind::kNone) return key;
      continue;
    }
    if (second == kEsc) {
      buffer_.erase(0, 1);
      return Key{KeyKind::kEscape};
    }
    // Alt with a key: an escape before it.
    buffer_.erase(0, 1);
    std::optional<Key> key = Next();
    if (key && key->kind == KeyKind::kChar) key->alt = true;
    return key;
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::Flush() {
  if (std::optional<Key> key = Next()) return key;
  bool loneEscape = buffer_ == std::string(1, kEsc);
  buffer_.clear();
  if (loneEscape) return Key{KeyKind::kEscape};
  return std::nullopt;
}

std::optional<int> ListKeyTarget(KeyKind kind, int current, int page, int last) {
  switch (kind) {
    case KeyKind::kUp:
      return current - 1;
    case KeyKind::kDown:
      return current + 1;
    case KeyKind::kPageUp:
      return current - page;
    case KeyKind::kPageDown:
      return current + page;
    case KeyKind::kHome:
      return 0;
    case KeyKind::kEnd:
      return last;
    default:
      return std::nullopt;
  }
}

}  // namespace plat::standin
