// The library's string table: every text it shows, by id (1 to 69; 25 and 68 are not used).
// "%s" in a text is the product name, kProductName; the texts are printf formats except the
// list headers 2 to 5 and 69, which are shown as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cfx {

/// The product's name: the "%s" of the texts and the caption of the library's message boxes.
inline constexpr std::string_view kProductName = "Tolvane";

/// The whole text of string `id`, or an empty view when the table has no such string.
std::string_view StringText(std::uint32_t id);

/// LoadString: string `id` as a buffer of `bufferSize` characters receives it, that is cut to
/// `bufferSize` - 1 characters; empty for a size of 0 or an id the table does not have.
std::string LoadString(std::uint32_t id, std::size_t bufferSize);

}  // namespace cfx
