// The demo machine: a Windows 98 PC just after the product was installed. Fixed drives C:
// (SYSTEM, about 2 GB) and D: (DATA, about 1 GB) with some ordinary files, a floppy drive A:
// without a disk, C:\WINDOWS with COMMAND.COM, WIN.INI, SCANDSKW.EXE and (in COMMAND) FORMAT.COM
// and SYS.COM, the product in
// C:\Program Files\Tolvane registered in the registry with its root folder C:\VNTL, and the
// engine at checkpoint 1 monitoring C: and D:.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace tolvane {

/// How the machine's clock runs: the host's clock unless `clock` is set, which starts a
/// discrete-event clock at that local time (YYYY-MM-DD HH:MM:SS); `timezone` is a POSIX TZ
/// rule (none: UTC).
struct MachineClock {
  std::optional<std::string> clock;
  std::optional<std::string> timezone;
};

/// $XDG_DATA_HOME/tolvane/demo (when it is an absolute path), else ~/.local/share/tolvane/demo;
/// empty when neither variable is set.
std::string DemoMachineFolder();

/// The host's time zone as a POSIX TZ rule the machine reads ($TZ, else the rule at the end of
/// the zone file it names or of /etc/localtime); nullopt when there is none such.
std::optional<std::string> HostTimeZone();

/// The demo machine's machine.ini.
std::string DemoMachineIni(const MachineClock& clock);

/// Makes the folder (which must be missing or empty) and writes machine.ini into it; false,
/// with `error` set, when it cannot.
bool WriteDemoMachineIni(const std::string& folder, const MachineClock& clock, std::string& error);

/// The drives the demo machine monitors: C: and D:.
inline constexpr std::uint32_t kDemoDrives = 0xC;

/// Puts the demo machine's files on its drives, its registry keys, cpc.ini as the installer
/// leaves it (the monitored drives and the first-boot mark) and the engine state, on the
/// machine just opened from WriteDemoMachineIni's folder, `hostFolder`; false, with `error`
/// set, when it cannot.
bool FillDemoMachine(plat::Machine& machine, const std::string& hostFolder, std::string& error);

/// Installs the product on the machine as its installer leaves it, monitoring `drives`: its
/// program folder with its programs, its registry keys, cpc.ini with the drives and the
/// first-boot mark, the folder of checkpoint 1 on each of the drives and the engine's state
/// (engine.ini in `hostFolder`) at checkpoint 1 monitoring them. False, with `error` set, when
/// it cannot.
bool InstallProduct(plat::Machine& machine, const std::string& hostFolder, std::uint32_t drives,
                    std::string& error);

}  // namespace tolvane
