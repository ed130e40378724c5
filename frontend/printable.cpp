#include "frontend/printable.h"

#include <cstdint>
#include <cstdio>

namespace tolvane {

namespace {

/// One UTF-8 character at the start of `text`: its code point and length, or length 0 when the
/// bytes there are not a valid character (overlong forms, surrogates and code points above
/// U+10FFFF are not).
struct Character {
  std::uint32_t codePoint = 0;
  std::size_t length = 0;
};

Character Decode(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
    least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return {};
  }
  return {codePoint, length};
}

bool IsControl(std::uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Character c = Decode(text);
    if (c.length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
      text.remove_prefix(1);
      continue;
    }
    if (IsControl(c.codePoint)) {
      char visible[8];
      std::snprintf(visible, sizeof visible, c.codePoint < 0x80 ? "\\x%02X" : "\\u%04X",
                    static_cast<unsigned>(c.codePoint));
      out += visible;
    } else {
      out.append(text.substr(0, c.length));
    }
    text.remove_prefix(c.length);
  }
  return out;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const Character c = Decode(text);
    text.remove_prefix(c.length == 0 ? 1 : c.length);
    ++count;
  }
  return count;
}

std::string_view WithoutCutCharacter(std::string_view text) {
  // The last lead byte among the last four, and whether its character is complete.
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return needed > back ? text.substr(0, text.size() - back) : text;
  }
  return text;
}

std::string UnfitForDescription(std::string_view text) {
  while (!text.empty()) {
    const Character c = Decode(text);
    if (c.length == 0) return "bytes that are not UTF-8";
    if (IsControl(c.codePoint)) return "a control character (a line break or a tab)";
    text.remove_prefix(c.length);
  }
  return "";
}

}  // namespace tolvane
