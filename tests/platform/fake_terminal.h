// A terminal for tests of the terminal user: the keys are given beforehand, the pictures shown
// are kept.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/standin/terminal.h"

namespace plat::standin {

/// The keys of a text: printable characters, '\t' Tab, '\r' Enter, '\b' Backspace, '\x1b'
/// Escape.
inline std::vector<Key> KeysOf(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) {
    switch (c) {
      case '\t':
        keys.push_back(Key{KeyKind::kTab});
        break;
      case '\r':
        keys.push_back(Key{KeyKind::kEnter});
        break;
      case '\b':
        keys.push_back(Key{KeyKind::kBackspace});
        break;
      case '\x1b':
        keys.push_back(Key{KeyKind::kEscape});
        break;
      default:
        keys.push_back(CharKey(c));
    }
  }
  return keys;
}

class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(int width = 80) : width_(width) {}

  /// Keys to give, in order; a key of kind kNone is a look at the keyboard that finds nothing.
  void Give(std::string_view text) {
    for (const Key& key : KeysOf(text)) keys_.push_back(key);
  }
  void Give(std::initializer_list<Key> keys) { keys_.insert(keys_.end(), keys); }

  /// Once the keys run out, a look finds nothing and a wait finds the input ended.
  Key ReadKey(int timeoutMs) override {
    ++reads;
    if (keys_.empty()) return Key{timeoutMs > 0 ? KeyKind::kClosed : KeyKind::kNone};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  /// Keeps each picture that differs from the one before.
  void Show(const Picture& picture) override {
    showing = true;
    if (pictures.empty() || !(pictures.back() == picture)) pictures.push_back(picture);
  }
  void Hide() override {
    if (showing) ++hides;
    showing = false;
  }
  int Width() override { return width_; }
  int Height() override { return height; }

  std::size_t keysLeft() const { return keys_.size(); }

  std::vector<Picture> pictures;
  bool showing = false;
  int hides = 0;
  int reads = 0;
  int height = 24;

 private:
  int width_;
  std::deque<Key> keys_;
};

}  // namespace plat::standin
