/*
 * Formats printf-style text into strings in two passes, one that measures and one that writes, and
 * reads a hexadecimal number at the start of a text.
 */
#include "frame/text_format.h"

#include <algorithm>

#include <cstdarg>
#include <cstdio>

namespace cfx {
namespace {

__attribute__((format(printf, 1, 0))) std::string FormatList(const char* format,
                                                             std::va_list args) {
  std::va_list again;
  // vsnprintf uses up a va_list, so the writing pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    // The size + 1 lets vsnprintf put its terminating null in the string's own terminator slot. A
    // length of 0, or a negative one for an encoding error, leaves the text empty.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

}  // namespace

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = FormatList(format, args);
  va_end(args);
  return text;
}

std::optional<std::uint32_t> ReadHex(std::string_view text) {
  std::uint64_t number = 0;
  std::size_t digits = 0;
  for (char c : text) {
    int value = 0;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else {
      break;
    }
    // The value is clamped at every digit, so number * 16 stays within 64 bits: "123456789" gives
    // 0xFFFFFFFF, not 0x23456789.
    number = std::min<std::uint64_t>(number * 16 + static_cast<std::uint64_t>(value), 0xFFFFFFFF);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

}  // namespace cfx
