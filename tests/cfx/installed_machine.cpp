/*
 * Builds a test machine with the product installed. It writes the registered tray program with
 * CCBOOTDR.EXE beside it, COMMAND.COM and the DOS system files, makes the checkpoint folder, and
 * can set an engine ini. Helpers read files and the product ini's CPC keys, add faults, and point
 * a state at the product's folders.
 */
#include "tests/cfx/installed_machine.h"

#include <gtest/gtest.h>

#include "frame/config_store.h"
#include "platform/files.h"
#include "platform/profiles.h"
#include "platform/standin/host_io.h"
#include "platform/standin/ini_text.h"

namespace tolvane::test {

InstalledMachine::InstalledMachine(std::string_view machineIni, std::string_view engineIni,
                                   std::string_view registryIni)
    : TestMachine(machineIni, registryIni) {
  plat::standin::IniText registry(registryIni);
  const std::string program =
      registry.Get("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE", "@")
          .value_or("");
  // If the registry names no program, no program files are written.
  if (!program.empty()) {
    WriteFile(program, "");
    // The folder part is everything before the last backslash, so CCBOOTDR.EXE lands beside the
    // tray program.
    WriteFile(program.substr(0, program.rfind('\\')) + "\\CCBOOTDR.EXE", "");
  }
  WriteFile("C:\\WINDOWS\\COMMAND.COM", "");
  WriteDosSystemFiles();
  MakeFolder("C:\\VNTL\\CPS");
  if (!engineIni.empty()) SetEngine(engineIni);
}

void InstalledMachine::SetEngine(std::string_view engineIni) const {
  ASSERT_TRUE(plat::standin::WriteHostFileAtomic(folder() + "/engine.ini", engineIni));
}

std::string InstalledMachine::Read(std::string_view dosPath) {
  std::string text;
  plat::ReadWholeFile(machine().files(), dosPath, text);
  return text;
}

std::string InstalledMachine::IniValue(std::string_view key) {
  return machine().profiles().GetPrivateProfileString("CPC", key, "<none>", 512, kIniPath);
}

void InstalledMachine::SetIni(std::string_view key, const char* value) {
  std::optional<std::string_view> text;
  if (value != nullptr) text = value;
  ASSERT_EQ(machine().profiles().WritePrivateProfileString("CPC", key, text, kIniPath), 0u);
}

void InstalledMachine::Fail(std::string_view call, std::string_view path, plat::Error error,
                            bool persistent) {
  machine().faults().Add(
      plat::standin::Fault{std::string(call), std::string(path), 1, error, persistent});
}

void LocateProduct(cfx::LibraryState& state) {
  // The ini is located through the library itself, and the product's two folders are then set to
  // fixed values.
  cfx::LocateIniFile(state);
  state.frame.rootDir.Set("C:\\VNTL");
  state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
}

}  // namespace tolvane::test
