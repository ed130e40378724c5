// Texts of the string table used as printf formats: "Removing Checkpoint %d from drive %c:"
// with a number and a letter, "%s - Deleting Checkpoints" with the product name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "resources/string_table.h"

namespace cfx {

/// What one argument of FormatString is: a text for %s, or an integer for %c, %d and the like.
enum class FormatArgKind { kText, kInteger };

namespace detail {

/// FormatString's work: the `count` entries of `kinds` describe the arguments that follow.
std::string FormatStringArgs(StringId id, std::size_t bufferSize, const FormatArgKind* kinds,
                             std::size_t count, ...);

template <typename Arg>
constexpr FormatArgKind KindOf() {
  if constexpr (std::is_same_v<Arg, const char*> || std::is_same_v<Arg, char*>) {
    return FormatArgKind::kText;
  } else {
    static_assert(std::is_integral_v<Arg>, "a text of the string table takes texts and integers");
    return FormatArgKind::kInteger;
  }
}

}  // namespace detail

/// String `id`, as LoadString gives it for a buffer of `bufferSize` characters, formatted with
/// `args` and cut to `bufferSize` - 1 characters, as a formatting call into that buffer leaves it.
/// When the arguments do not fit the text's conversions (a %s for an integer, too few), the text
/// comes back unformatted instead.
template <typename... Args>
std::string FormatString(StringId id, std::size_t bufferSize, Args... args) {
  static constexpr FormatArgKind kinds[] = {detail::KindOf<Args>()..., FormatArgKind::kText};
  return detail::FormatStringArgs(id, bufferSize, kinds, sizeof...(Args), args...);
}

}  // namespace cfx
