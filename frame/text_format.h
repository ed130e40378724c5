// printf-style formatting into std::string, for the library's fixed formats (paths such as
// "%c%s\%06X", log lines, ini values).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cfx {

/// The text that snprintf makes of `format` and the arguments, however long it is.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The hexadecimal number at the start of `text` (digits in either case, up to the first other
/// character), saturating at 0xFFFFFFFF so that a long number never wraps round to a small one;
/// nullopt when `text` does not start with a digit. "00001A.XXX" reads 0x1A.
std::optional<std::uint32_t> ReadHex(std::string_view text);

}  // namespace cfx
