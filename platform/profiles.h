// Private profile files (INI) with the semantics of the Windows profile calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

/// Sections and keys match without regard to case; the first of duplicate keys wins; blanks
/// around keys and values are trimmed and surrounding quotes stripped. Files are DOS paths.
class Profiles {
 public:
  virtual ~Profiles() = default;
  /// The value, or the default when the key is missing, cut to `size` - 1 characters as the
  /// Windows call cuts it to its buffer. `size` 0 gives an empty text.
  virtual std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                              std::string_view defaultValue, std::size_t size,
                                              std::string_view file) = 0;
  /// Leading blanks and a sign, then digits up to the first non-digit; a value that is not a
  /// number reads 0; a missing or empty value gives the default.
  virtual std::int32_t GetPrivateProfileInt(std::string_view section, std::string_view key,
                                            std::int32_t defaultValue, std::string_view file) = 0;
  /// Writes `value` under `key`; a missing value deletes the key, a missing key the section.
  /// With section, key and value all missing it flushes the cache of `file`. A key or value
  /// holding a line break is refused with kInvalidParameter.
  virtual Error WritePrivateProfileString(std::optional<std::string_view> section,
                                          std::optional<std::string_view> key,
                                          std::optional<std::string_view> value,
                                          std::string_view file) = 0;
  /// The same reads of WIN.INI in the Windows folder.
  virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::size_t size) = 0;
  virtual std::int32_t GetProfileInt(std::string_view section, std::string_view key,
                                     std::int32_t defaultValue) = 0;
  virtual Error WriteProfileString(std::optional<std::string_view> section,
                                   std::optional<std::string_view> key,
                                   std::optional<std::string_view> value) = 0;
};

}  // namespace plat
