// The product installed on the Windows system the tests run on (under Wine, drives C: and D:
// of a fresh prefix): the registry keys, the install folder with cpc.ini, the checkpoint
// folders and the stand-in engine's state in the machine folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace tolvane::win32_test {

inline constexpr std::string_view kInstallFolder = "C:\\Program Files\\Tolvane";
inline constexpr std::string_view kRootDir = "C:\\VNTL";
inline constexpr std::string_view kLogPath = "C:\\VNTL\\CPCERR.LOG";
/// C: and D:, bits 2 and 3.
inline constexpr std::uint32_t kMonitored = 0x0000000C;

class InstalledProduct : public ::testing::Test {
 protected:
  /// Installs the product with an engine that monitors C: and D: and records checkpoint 7.
  void SetUp() override;
  /// Ends the library when the test started it: CFX_Terminate comes last, as in a front end.
  void TearDown() override;
  /// Starts the library (CFX_Initialize).
  void Start();

  plat::Machine& machine() { return plat::CurrentMachine(); }
  /// cpc.ini's path as the library finds it: the install folder's short form.
  std::string IniPath();
  /// A key of section CPC of cpc.ini, or "<none>".
  std::string IniValue(std::string_view key);
  /// The text of a file; empty when it is missing.
  std::string Read(std::string_view path);
  void Write(std::string_view path, std::string_view text);
  bool Exists(std::string_view path);
  /// The engine's state file in the machine folder.
  std::string EngineIniPath();

 private:
  bool started_ = false;
};

}  // namespace tolvane::win32_test
