// A fresh machine for one test: a temporary folder with machine.ini, opened as the process's
// current machine for the test's life, on the discrete clock unless the text says otherwise.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/standin/machine.h"

namespace tolvane::test {

/// Windows 98, the discrete clock at 10 November 1999 14:05 (UTC), fixed drives C: (SYSTEM,
/// 2,000,000 KB) and D: (DATA, 1,000,000 KB), clusters of 8 x 512 bytes.
inline constexpr std::string_view kDefaultMachineIni =
    "[system]\n"
    "platform=98\n"
    "build=1998\n"
    "windows=C:\\WINDOWS\n"
    "temp=C:\\WINDOWS\\TEMP\n"
    "clock=1999-11-10 14:05:00\n"
    "speed=0\n"
    "[drive C]\n"
    "type=fixed\n"
    "label=SYSTEM\n"
    "capacity_kb=2000000\n"
    "[drive D]\n"
    "type=fixed\n"
    "label=DATA\n"
    "capacity_kb=1000000\n";

class TestMachine {
 public:
  /// Writes `machineIni` (and, when given, registry.ini) into a new temporary folder, makes
  /// the folder of every drive and opens the machine. Fails the test when it cannot.
  explicit TestMachine(std::string_view machineIni = kDefaultMachineIni,
                       std::string_view registryIni = {});
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  plat::standin::Machine& machine() { return *machine_; }
  plat::standin::Machine* operator->() { return machine_.get(); }
  const std::string& folder() const { return folder_; }

  /// Host path of a DOS path, taken literally: "C:\A\b.txt" is <folder>/drives/C/A/b.txt.
  std::string HostPath(std::string_view dosPath) const;
  /// Writes a host file for a DOS path, making its folders (to build fixtures); the machine's
  /// free-space figures see it at once.
  void WriteFile(std::string_view dosPath, std::string_view content) const;
  void MakeFolder(std::string_view dosPath) const;
  /// Writes the files DOS boots from into the root of C:, as SYS copies them onto a boot disk:
  /// IO.SYS and MSDOS.SYS, hidden and system.
  void WriteDosSystemFiles();
  /// Host-side reads, to check what the machine did.
  std::string ReadFile(std::string_view dosPath) const;
  bool Exists(std::string_view dosPath) const;
  /// Closes the machine (to reopen it as a second process would).
  void Close();
  void Reopen();

 private:
  std::string folder_;
  std::unique_ptr<plat::standin::Machine> machine_;
};

}  // namespace tolvane::test
