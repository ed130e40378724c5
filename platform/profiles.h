// Private profile files (INI) with the semantics of the Windows profile calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

/// Sections and keys match without regard to case; the first of duplicate keys wins; blanks
/// around keys and values are trimmed and surrounding quotes stripped. Files are DOS paths; a
/// bare name lies in the Windows folder, a path from the root on the Windows folder's drive.
/// A missing file reads as empty; every read sees the file as it is on disk now.
class TV_PLATFORM_API Profiles {
 public:
  virtual ~Profiles() = default;
  /// The value, or the default (without its trailing blanks) when the key is missing, cut to
  /// `size` - 1 characters as the Windows call cuts it to its buffer. `size` 0 gives "".
  virtual std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                              std::string_view defaultValue, std::size_t size,
                                              std::string_view file) = 0;
  /// Leading blanks and a sign, then decimal digits up to the first non-digit (32 bits,
  /// wrapping); a value that is not a number reads 0; a missing or empty value gives the default.
  virtual std::int32_t GetPrivateProfileInt(std::string_view section, std::string_view key,
                                            std::int32_t defaultValue, std::string_view file) = 0;
  /// Writes `value` under `key` (a new key at the end of its section, a new section at the end
  /// of the file); a missing value deletes the key, a missing key the section. The change is
  /// on disk, made atomically, when it returns; the file is created if missing (its folder
  /// must exist: kPathNotFound). With section, key and value all missing it is the flush call,
  /// which has nothing left to do. Refused with kInvalidParameter, the file untouched: a line
  /// break in the section, key or value, a key with `=` or one that would read as a section or
  /// comment, a section with `]`, a key or value without a section.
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
