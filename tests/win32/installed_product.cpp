/*
 * Sets up the installed product on the machine before each test. Registry values point to the
 * program file and the root folder. The install folder gets an empty program file, the checkpoint
 * folder is made on C:, and the engine's state file is written under the Windows folder. Start
 * initializes the library and marks it started, so TearDown terminates the library only when a
 * test started it. The path helpers find cpc.ini under the short form of the install folder and
 * the engine file under the Windows folder.
 */
#include "tests/win32/installed_product.h"

#include <cfx.h>

#include "platform/files.h"
#include "platform/profiles.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace tolvane::win32_test {

namespace {

void SetRegistryValue(plat::Machine& machine, std::string_view key, std::string_view name,
                      std::string_view value) {
  plat::Registry& registry = machine.registry();
  std::unique_ptr<plat::RegistryKey> opened;
  // The helper's ASSERTs end only this helper on failure, so SetUp carries on with the remaining
  // steps.
  ASSERT_EQ(registry.CreateKey(registry.LocalMachine(), key, plat::regsam::kAllAccess, opened), 0u);
  ASSERT_EQ(registry.SetValue(*opened, name, value), 0u);
}

void MakeFolders(plat::Files& files, std::string_view path) {
  // The search starts at index 3 to pass the root "C:\"; for "C:\VNTL\CPS" it creates "C:\VNTL"
  // first, then the full path, ignoring results so existing folders are fine.
  for (std::size_t at = path.find('\\', 3); at != std::string_view::npos;
       at = path.find('\\', at + 1)) {
    files.CreateDirectory(path.substr(0, at));
  }
  files.CreateDirectory(path);
}

}  // namespace

void InstalledProduct::SetUp() {
  SetRegistryValue(machine(),
                   "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE", "",
                   std::string(kInstallFolder) + "\\CPCTRAY.EXE");
  SetRegistryValue(machine(), "SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir", kRootDir);
  plat::Files& files = machine().files();
  MakeFolders(files, kInstallFolder);
  Write(std::string(kInstallFolder) + "\\CPCTRAY.EXE", "");
  MakeFolders(files, "C:\\VNTL\\CPS");
  // The engine starts with checkpoint 7 and drives C: and D: (the same value as kMonitored), so
  // the library's first new checkpoint is numbered 8.
  Write(EngineIniPath(), "[engine]\r\ndrives=0000000C\r\ncheckpoint=7\r\n");
}

void InstalledProduct::TearDown() {
  if (started_) {
    EXPECT_EQ(CFX_Terminate(), 0);
  }
}

void InstalledProduct::Start() {
  ASSERT_EQ(CFX_Initialize(nullptr), 0);
  started_ = true;
}

std::string InstalledProduct::IniPath() {
  std::string shortPath;
  // The short form is the path the library uses; a failure is recorded but the test goes on with
  // whatever shortPath holds.
  EXPECT_EQ(machine().files().GetShortPathName(kInstallFolder, shortPath), 0u);
  return shortPath + "\\cpc.ini";
}

std::string InstalledProduct::IniValue(std::string_view key) {
  return machine().profiles().GetPrivateProfileString("CPC", key, "<none>", 512, IniPath());
}

std::string InstalledProduct::Read(std::string_view path) {
  std::string text;
  // The read's error is ignored, so a missing file gives back the empty string it started as.
  plat::ReadWholeFile(machine().files(), path, text);
  return text;
}

void InstalledProduct::Write(std::string_view path, std::string_view text) {
  ASSERT_EQ(plat::WriteWholeFile(machine().files(), path, text), 0u) << path;
}

bool InstalledProduct::Exists(std::string_view path) {
  return plat::PathExists(machine().files(), path);
}

std::string InstalledProduct::EngineIniPath() {
  std::string windows;
  EXPECT_EQ(machine().system().GetWindowsDirectory(windows), 0u);
  return windows + "\\TOLVANE\\engine.ini";
}

}  // namespace tolvane::win32_test
