// Text from the machine as the terminal gets it. Descriptions and log lines are bytes that any
// program of the machine may have written: control characters (an escape sequence, the byte
// 0x9B, a line break) must not reach the terminal as such, nor bytes that are not UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane {

/// The text with every control character made visible as \xHH (C0 and DEL) or \u00HH (C1),
/// and every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string Printable(std::string_view text);

/// Characters, not bytes: the code points of valid UTF-8, each invalid byte counting one.
std::size_t CharacterCount(std::string_view text);

/// The text without the start of a character that a cut at a byte count left at its end.
std::string_view WithoutCutCharacter(std::string_view text);

/// What makes a text unfit for a description, which is one line of UTF-8: "" when nothing,
/// else "a control character (a line break or a tab)" or "bytes that are not UTF-8".
std::string UnfitForDescription(std::string_view text);

}  // namespace tolvane
