// The machine on Windows: the platform's services over the Win32 API of the process's own
// system. There is one machine, the system itself; its only state of our own is the machine
// folder, where the stand-in engine and disk service keep their files (docs/win32.md).
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace plat::win32 {

class Win32Machine final : public Machine {
 public:
  Win32Machine();
  ~Win32Machine() override;
  Files& files() override { return *files_; }
  Volumes& volumes() override { return *volumes_; }
  System& system() override { return *system_; }
  Profiles& profiles() override { return *profiles_; }
  Registry& registry() override { return *registry_; }
  Clock& clock() override { return *clock_; }
  Threads& threads() override { return *threads_; }
  Processes& processes() override { return *processes_; }
  Ui& ui() override { return *ui_; }

  /// The machine folder (a DOS path, no final backslash): TOLVANE_MACHINE when set, else
  /// TOLVANE under the Windows folder. It and its log and run folders exist once it is open.
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Volumes> volumes_;
  std::unique_ptr<System> system_;
  std::unique_ptr<Profiles> profiles_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Threads> threads_;
  std::unique_ptr<Processes> processes_;
  std::unique_ptr<Ui> ui_;
};

std::unique_ptr<Files> MakeFiles();
std::unique_ptr<Volumes> MakeVolumes();
std::unique_ptr<System> MakeSystem();
std::unique_ptr<Profiles> MakeProfiles();
std::unique_ptr<Registry> MakeRegistry();
std::unique_ptr<Clock> MakeClock();
std::unique_ptr<Threads> MakeThreads(const std::string& machineFolder);
std::unique_ptr<Processes> MakeProcesses();
std::unique_ptr<Ui> MakeUi();

/// The calling thread's last Win32 error as the platform's error code.
Error LastError();

}  // namespace plat::win32
