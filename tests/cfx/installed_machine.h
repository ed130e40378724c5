// A test machine with the product installed: the App Paths key of CPCTRAY.EXE and the root
// folder in the registry, the product's files, and a working engine.
#pragma once

#include <string>
#include <string_view>

#include "frame/library_state.h"
#include "tests/support/test_machine.h"

namespace tolvane::test {

/// CPCTRAY.EXE in C:\Program Files\Tolvane, RootDir C:\VNTL.
inline constexpr std::string_view kInstalledRegistry =
    "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE]\n"
    "@=C:\\Program Files\\Tolvane\\CPCTRAY.EXE\n"
    "[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\n"
    "RootDir=C:\\VNTL\n";

/// An engine that monitors C: and D: and records checkpoint 7.
inline constexpr std::string_view kEngineState = "[engine]\ndrives=0000000C\ncheckpoint=7\n";

/// The install folder as the library finds it (short form), its cpc.ini, and the error log.
inline constexpr std::string_view kInstallPath = "C:\\PROGRA~1\\Tolvane";
inline constexpr std::string_view kIniPath = "C:\\PROGRA~1\\Tolvane\\cpc.ini";
inline constexpr std::string_view kLogPath = "C:\\VNTL\\CPCERR.LOG";

class InstalledMachine : public TestMachine {
 public:
  /// The machine with `registryIni`, CPCTRAY.EXE and CCBOOTDR.EXE in the folder that its App
  /// Paths value names (C:\Program Files\Tolvane by default), COMMAND.COM in C:\WINDOWS,
  /// IO.SYS and MSDOS.SYS in the root of C: (hidden, system), the folder C:\VNTL\CPS and the
  /// engine state `engineIni` (none when empty).
  explicit InstalledMachine(std::string_view machineIni = kDefaultMachineIni,
                            std::string_view engineIni = kEngineState,
                            std::string_view registryIni = kInstalledRegistry);

  /// Replaces engine.ini.
  void SetEngine(std::string_view engineIni) const;
  /// The text of a file of the machine read through its DOS path; empty when it is missing.
  std::string Read(std::string_view dosPath);
  /// The error log's text.
  std::string Log() { return Read(kLogPath); }
  /// A key of section CPC of the installed cpc.ini, or "<none>" when it is missing.
  std::string IniValue(std::string_view key);
  /// Writes a key of section CPC of the installed cpc.ini; null deletes it.
  void SetIni(std::string_view key, const char* value);
  /// Makes the next call of kind `call` on a path matching `path` fail with `error` (every
  /// such call from now on when `persistent`).
  void Fail(std::string_view call, std::string_view path, plat::Error error,
            bool persistent = false);
};

/// Points a library state at the installed product as start-up would (install path, cpc.ini,
/// root folder and checkpoint root), without running start-up.
void LocateProduct(cfx::LibraryState& state);

}  // namespace tolvane::test
