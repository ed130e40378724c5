#include "resources/string_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <vector>

namespace cfx {
namespace {

/// The kinds of argument the text's conversions take, in order ("%%" takes none); false when
/// it has a conversion other than %s, %c, %d, %i, %u, %x and %X (with flags, width and
/// precision, but no '*' and no length modifier).
bool ConversionKinds(std::string_view text, std::vector<FormatArgKind>& kinds) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    ++i;
    if (i < text.size() && text[i] == '%') continue;
    while (i < text.size() && std::string_view("-+ #0123456789.").find(text[i]) != text.npos) ++i;
    if (i == text.size()) return false;
    switch (text[i]) {
      case 's':
        kinds.push_back(FormatArgKind::kText);
        break;
      case 'c':
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        kinds.push_back(FormatArgKind::kInteger);
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

namespace detail {

std::string FormatStringArgs(StringId id, std::size_t bufferSize, const FormatArgKind* kinds,
                             std::size_t count, ...) {
  if (bufferSize == 0) return {};
  const std::string format = LoadString(id, bufferSize);
  std::vector<FormatArgKind> wanted;
  if (!ConversionKinds(format, wanted) ||
      !std::equal(wanted.begin(), wanted.end(), kinds, kinds + count)) {
    return format;
  }
  std::va_list args;
  va_start(args, count);
  std::va_list again;
  va_copy(again, args);
  std::string text;
  // The format is a text of the library's own table whose conversions were checked above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int length = std::vsnprintf(nullptr, 0, format.c_str(), args);
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format.c_str(), again);
  }
#pragma GCC diagnostic pop
  va_end(again);
  va_end(args);
  if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
  return text;
}

}  // namespace detail
}  // namespace cfx
