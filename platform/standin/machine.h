// The stand-in machine: a folder on the host that holds one PC.
//
//   <machine>/machine.ini      the PC: system, drives, programs, front-end windows
//   <machine>/drives/C/...     the contents of drive C:
//   <machine>/registry.ini     HKEY_LOCAL_MACHINE
//   <machine>/engine.ini       the stand-in engine's state
//   <machine>/log/             ui.log, frontends.log, restarts.log
//
// A process has one current machine at a time. Tests open one per case; closing it stops
// everything it started.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/standin/faults.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/kernel.h"
#include "platform/standin/machine_config.h"

namespace plat::standin {

class Machine final : public plat::Machine {
 public:
  /// Opens the machine in `folder` and makes it the process's current machine; the calling
  /// thread becomes a thread of the machine. Null, with `error` set, when the folder holds no
  /// valid machine.ini or another machine is current.
  /// With `running`, its clock runs as that says instead of as machine.ini's [system] says.
  static std::unique_ptr<Machine> Open(const std::string& folder, std::string& error,
                                       const front_end::RunningClock* running = nullptr);
  /// Closes the machine: every wait of it ends, every thread it started is joined, and it is
  /// no longer current.
  ~Machine() override;

  Files& files() override { return *files_; }
  Volumes& volumes() override { return *volumes_; }
  System& system() override { return *system_; }
  Profiles& profiles() override { return *profiles_; }
  Registry& registry() override { return *registry_; }
  Clock& clock() override { return *clock_; }
  Threads& threads() override { return *threads_; }
  Processes& processes() override { return *processes_; }
  Ui& ui() override { return *ui_; }

  /// The machine folder on the host (no trailing slash).
  const std::string& folder() const { return folder_; }
  /// A number no other machine opened by this process has: what keeps per-process state of a
  /// stand-in (a held drive lock) from passing to the next machine the process opens.
  std::uint64_t serial() const { return serial_; }
  /// Host folder of a drive's contents: <machine>/drives/<LETTER>.
  std::string DriveFolder(char letter) const;
  Kernel& kernel() { return *kernel_; }
  Faults& faults() { return faults_; }

  /// machine.ini as read at opening, with the changes made since. Guard with config_mutex().
  MachineConfig& config() { return config_; }
  std::mutex& config_mutex() { return configMutex_; }
  /// Changes a key of machine.ini, in memory and on disk (a disk taken out of a drive stays
  /// out for the next process). False when the value is not valid or cannot be written.
  bool SetConfigValue(std::string_view section, std::string_view key, std::string_view value);

  /// A file of the machine folder as INI text (registry.ini, engine.ini); empty when missing.
  IniText ReadConfigFile(std::string_view name);
  bool WriteConfigFile(std::string_view name, const IniText& text);
  /// Appends one line (a line end is added) to <machine>/log/<name>.
  void AppendLog(std::string_view name, std::string_view line);

  /// Runs `work` as the only process that has the machine open. Without running it:
  /// kSharingViolation while another process has it open, kAccessDenied when its lock file
  /// cannot be opened. Every process holds <machine>/locks/machine.open shared while the
  /// machine is open; a process that opens the machine meanwhile waits until `work` ends.
  Error RunAlone(const std::function<void()>& work);

 private:
  Machine(std::string folder, MachineConfig config, std::unique_ptr<Kernel> kernel);

  std::string folder_;
  const std::uint64_t serial_;
  std::mutex configMutex_;
  MachineConfig config_;
  std::unique_ptr<Kernel> kernel_;
  std::optional<Kernel::ThreadScope> openerScope_;
  Faults faults_;
  std::mutex logMutex_;
  int openLock_ = -1;  // <machine>/locks/machine.open, held shared while the machine is open

  // Services, built in this order and destroyed in the reverse one.
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Threads> threads_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Volumes> volumes_;
  std::unique_ptr<System> system_;
  std::unique_ptr<Profiles> profiles_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<Processes> processes_;
  std::unique_ptr<Ui> ui_;
};

/// The current machine as the stand-in, or null when none is open.
Machine* CurrentStandin();

// One factory per service, each defined in the service's own source file.
std::unique_ptr<Clock> MakeClock(Machine& machine);
std::unique_ptr<Threads> MakeThreads(Machine& machine);
std::unique_ptr<Files> MakeFiles(Machine& machine);
std::unique_ptr<Volumes> MakeVolumes(Machine& machine);
std::unique_ptr<System> MakeSystem(Machine& machine);
std::unique_ptr<Profiles> MakeProfiles(Machine& machine);
std::unique_ptr<Registry> MakeRegistry(Machine& machine);
std::unique_ptr<Processes> MakeProcesses(Machine& machine);
std::unique_ptr<Ui> MakeUi(Machine& machine);

/// The UTC time at which the clock of a machine with this system section starts; nullopt,
/// with `error` set, when `clock` or `timezone` cannot be read. Defined with the clock.
std::optional<FileTime> ClockStartUtc(const SystemConfig& system, std::string& error);

}  // namespace plat::standin
