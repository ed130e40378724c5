// printf-style formatting into std::string, for the library's fixed formats (paths such as
// "%c%s\%06X", log lines, ini values).
#pragma once

#include <cstddef>
#include <string>

namespace cfx {

/// The text that snprintf makes of `format` and the arguments, however long it is.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The same text cut to `bufferSize` - 1 characters, as snprintf leaves it in a buffer of
/// `bufferSize` characters (empty for a size of 0).
std::string FormatCut(std::size_t bufferSize, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace cfx
