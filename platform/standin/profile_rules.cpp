#include "platform/standin/profile_rules.h"

#include "platform/standin/ini_text.h"

namespace plat::standin {

namespace {

bool HasBreakingCharacter(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

/// A section name that reads back as written: no line break, no closing bracket.
bool IsWritableSection(std::string_view section) {
  return !HasBreakingCharacter(section) && section.find(']') == std::string_view::npos;
}

/// A key that reads back as written: no line break, no `=`, and not taken for a section
/// header or a comment line.
bool IsWritableKey(std::string_view key) {
  std::string_view trimmed = TrimBlanks(key);
  return !HasBreakingCharacter(key) && key.find('=') == std::string_view::npos &&
         (trimmed.empty() || (trimmed.front() != '[' && trimmed.front() != ';'));
}

}  // namespace

bool IsWritableProfileEntry(std::optional<std::string_view> section,
                            std::optional<std::string_view> key,
                            std::optional<std::string_view> value) {
  return section && IsWritableSection(*section) && (!key || IsWritableKey(*key)) &&
         (!value || !HasBreakingCharacter(*value));
}

}  // namespace plat::standin
