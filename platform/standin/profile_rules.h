// The writes of a private profile that every backend refuses (the stand-in and the Win32
// backend alike): those whose section, key or value would not read back as written.
#pragma once

#include <optional>
#include <string_view>

namespace plat::standin {

/// False for a line break (or a zero) in the section, key or value, a key with `=` or one
/// that would read as a section header or a comment, a section with `]`, a key or value
/// without a section. The flush call (all three missing) is not judged here.
bool IsWritableProfileEntry(std::optional<std::string_view> section,
                            std::optional<std::string_view> key,
                            std::optional<std::string_view> value);

}  // namespace plat::standin
