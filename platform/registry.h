// The registry: HKEY_LOCAL_MACHINE with string values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

/// Registry access rights (REGSAM).
namespace regsam {
inline constexpr std::uint32_t kQueryValue = 0x0001;
inline constexpr std::uint32_t kSetValue = 0x0002;
inline constexpr std::uint32_t kCreateSubKey = 0x0004;
inline constexpr std::uint32_t kRead = 0x20019;
inline constexpr std::uint32_t kWrite = 0x20006;
inline constexpr std::uint32_t kAllAccess = 0xF003F;
}  // namespace regsam

/// An open key, with the access rights it was opened with. Destroying it closes it.
class TV_PLATFORM_API RegistryKey {
 public:
  virtual ~RegistryKey() = default;
};

class TV_PLATFORM_API Registry {
 public:
  virtual ~Registry() = default;
  /// HKEY_LOCAL_MACHINE, always open.
  virtual RegistryKey& LocalMachine() = 0;
  /// Opens an existing subkey (kFileNotFound when missing, kBadPathname when malformed); an
  /// empty `subKey` opens `parent` again.
  virtual Error OpenKey(RegistryKey& parent, std::string_view subKey, std::uint32_t access,
                        std::unique_ptr<RegistryKey>& key) = 0;
  /// Opens the subkey, creating it and its missing parents first; creating needs
  /// kCreateSubKey on `parent` (kAccessDenied).
  virtual Error CreateKey(RegistryKey& parent, std::string_view subKey, std::uint32_t access,
                          std::unique_ptr<RegistryKey>& key) = 0;
  /// Reads a string value (an empty name is the default value) into at most `size` bytes,
  /// terminator included: kMoreData when it does not fit, kFileNotFound when it is missing,
  /// kAccessDenied without kQueryValue. `value` changes only on success.
  virtual Error QueryValue(RegistryKey& key, std::string_view name, std::size_t size,
                           std::string& value) = 0;
  /// Sets a string value, on disk when it returns; kAccessDenied without kSetValue.
  virtual Error SetValue(RegistryKey& key, std::string_view name, std::string_view value) = 0;
  /// RegFlushKey: writes the key's hive to disk (every change already is).
  virtual Error Flush(RegistryKey& key) = 0;
};

}  // namespace plat
