// The library's settings: cpc.ini in the install folder (section CPC), the registry value
// RootDir under the product key, and the ini-changed flag through which the timer learns that
// it must read cpc.ini again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// The section of every key of cpc.ini.
inline constexpr std::string_view kIniSection = "CPC";

/// iniPath = the install folder (CFX_SetInstallPath) + "\cpc.ini"; without an install path,
/// cpc.ini in the root of drive C:.
void LocateIniFile(LibraryState& state);

/// Writes a value of section `section` into iniPath; no value deletes the key. On success
/// raises iniChanged, flushes the profile cache and returns 0; on failure logs "Error writing
/// ini file" with iniPath and returns -1. No key is such a failure (error 87): the profile
/// call would delete the whole section.
std::int32_t CFX_WriteIniString(LibraryState& state, std::optional<std::string_view> section,
                                std::optional<std::string_view> key,
                                std::optional<std::string_view> value);

/// Raises iniChanged: the timer reads cpc.ini again at its next tick.
void CFX_CpcIniChanged(LibraryState& state);

/// Reads key `key` of section CPC of iniPath, with its default, into a buffer of `size`.
std::string ReadIniString(LibraryState& state, std::string_view key, std::string_view defaultValue,
                          std::size_t size);
/// Reads an integer key of section CPC of iniPath.
std::int32_t ReadIniInt(LibraryState& state, std::string_view key, std::int32_t defaultValue);

/// Reads a value under the product key SOFTWARE\Vendrel\Tolvane: `value` gets the default, cut
/// to `size` - 1 characters, then the value when it is there. Opens the product key with full
/// access (0 when that fails) and its subkey `subKey`, creating it if missing (0 when that
/// fails); otherwise 1, whether or not the value was there.
int ReadProductKeyValue(LibraryState& state, std::string_view subKey, std::string_view valueName,
                        std::string_view defaultValue, std::size_t size, std::string& value);

}  // namespace cfx
