/*
 * Locates cpc.ini, reads and writes it through the machine's profile interface, and reads one
 * registry value below the product key. Each ini call uses whatever iniPath holds when it runs, so
 * LocateIniFile must run first for them to address the located file.
 */
#include "frame/config_store.h"

#include <memory>

#include "frame/error_log.h"
#include "frame/install_path.h"
#include "platform/profiles.h"
#include "platform/registry.h"

namespace cfx {

namespace {
constexpr std::string_view kProductKey = "SOFTWARE\\Vendrel\\Tolvane";
}  // namespace

void LocateIniFile(LibraryState& state) {
  std::string installPath;
  // A zero result is taken as success with installPath filled in: D:\App gives D:\App\cpc.ini.
  if (CFX_SetInstallPath(state, installPath, kPathSize) == 0) {
    state.frame.iniPath.Set(installPath + "\\cpc.ini");
  } else {
    // Without an install path the file is looked for in the root of a drive; the machine has
    // no current drive, so that is the system drive.
    state.frame.iniPath.Set("C:\\cpc.ini");
  }
}

std::int32_t CFX_WriteIniString(LibraryState& state, std::optional<std::string_view> section,
                                std::optional<std::string_view> key,
                                std::optional<std::string_view> value) {
  // The path is fetched once, so the write and any log entry name the same file.
  std::string iniPath = state.frame.iniPath.Get();
  plat::Profiles& profiles = state.machine.profiles();
  // Without a key the profile call would delete the whole section: refused, as a missing
  // section is.
  if (!key) {
    LogError(state, "Error writing ini file", iniPath, plat::err::kInvalidParameter);
    return -1;
  }
  // Any non-zero error ends the call before iniChanged is raised, so the timer only rereads after
  // a write that succeeded.
  if (plat::Error error = profiles.WritePrivateProfileString(section, key, value, iniPath)) {
    LogError(state, "Error writing ini file", iniPath, error);
    return -1;
  }
  state.frame.iniChanged = 1;
  // With all three arguments absent, the profile call flushes its cache to the file. Its result
  // does not change the return value.
  profiles.WritePrivateProfileString(std::nullopt, std::nullopt, std::nullopt, iniPath);
  return 0;
}

void CFX_CpcIniChanged(LibraryState& state) {
  state.frame.iniChanged = 1;
}

std::string ReadIniString(LibraryState& state, std::string_view key, std::string_view defaultValue,
                          std::size_t size) {
  return state.machine.profiles().GetPrivateProfileString(kIniSection, key, defaultValue, size,
                                                          state.frame.iniPath.Get());
}

std::int32_t ReadIniInt(LibraryState& state, std::string_view key, std::int32_t defaultValue) {
  return state.machine.profiles().GetPrivateProfileInt(kIniSection, key, defaultValue,
                                                       state.frame.iniPath.Get());
}

int ReadProductKeyValue(LibraryState& state, std::string_view subKey, std::string_view valueName,
                        std::string_view defaultValue, std::size_t size, std::string& value) {
  // A size of 0 gives an empty default rather than wrapping size - 1. For example, "abcdef" with
  // size 4 gives "abc".
  value = std::string(defaultValue.substr(0, size == 0 ? 0 : size - 1));
  plat::Registry& registry = state.machine.registry();
  std::unique_ptr<plat::RegistryKey> productKey;
  if (registry.OpenKey(registry.LocalMachine(), kProductKey, plat::regsam::kAllAccess,
                       productKey) != 0) {
    return 0;
  }
  std::unique_ptr<plat::RegistryKey> key;
  // Unlike the product key, the subkey is created when it is missing.
  if (registry.CreateKey(*productKey, subKey, plat::regsam::kAllAccess, key) != 0) return 0;
  std::string read;
  if (registry.QueryValue(*key, valueName, size, read) == 0) value = read;
  return 1;
}

}  // namespace cfx
