// The front-end API on Windows. The machine is the system itself: opening one names the
// machine folder (as TOLVANE_MACHINE does) and gives a handle on the process's one machine,
// which closing leaves as it is. The person at the screen answers unless a script does (the
// front end's terminal user is that person); drives, disks and the clock are the system's.
#include "platform/front_end.h"

#include "platform/standin/time_zone.h"
#include "platform/win32/ui_user.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::front_end {

namespace {

/// The process's machine, seen through a handle that does not own it.
class MachineHandle final : public Machine {
 public:
  explicit MachineHandle(Machine& machine) : machine_(machine) {}
  Files& files() override { return machine_.files(); }
  Volumes& volumes() override { return machine_.volumes(); }
  System& system() override { return machine_.system(); }
  Profiles& profiles() override { return machine_.profiles(); }
  Registry& registry() override { return machine_.registry(); }
  Clock& clock() override { return machine_.clock(); }
  Threads& threads() override { return machine_.threads(); }
  Processes& processes() override { return machine_.processes(); }
  Ui& ui() override { return machine_.ui(); }

 private:
  Machine& machine_;
};

std::string WithoutFinalSeparator(std::string folder) {
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace

std::unique_ptr<Machine> OpenMachine(const std::string& folder, std::string& error) {
  const DWORD attributes = ::GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = folder + " is not a folder";
    return nullptr;
  }
  // Every copy of the backend in the process (the program's, each DLL's) takes the machine
  // folder from the environment when it first needs it.
  ::SetEnvironmentVariableA("TOLVANE_MACHINE", WithoutFinalSeparator(folder).c_str());
  auto& machine = static_cast<win32::Win32Machine&>(CurrentMachine());
  if (_stricmp(machine.folder().c_str(), WithoutFinalSeparator(folder).c_str()) != 0) {
    error = "the process's machine folder is already " + machine.folder();
    return nullptr;
  }
  return std::make_unique<MachineHandle>(machine);
}

std::unique_ptr<Machine> OpenMachine(const std::string& folder, const RunningClock& clock,
                                     std::string& error) {
  if (clock.startUtc || clock.speed != 1) {
    error = "the system's clock runs at its own time and pace";
    return nullptr;
  }
  return OpenMachine(folder, error);
}

bool CheckTimeZoneRule(std::string_view rule, std::string& error) {
  return standin::ParseTimeZoneRule(rule, error).has_value();
}

bool AddScriptLines(std::string_view lines, std::string& error) {
  return win32::AddScriptLines(lines, error);
}

std::vector<std::string> UnusedScriptLines() {
  return win32::UnusedScriptLines();
}

Error WaitForMachineLock(std::string_view name, std::unique_ptr<MachineLock>& lock) {
  for (;;) {
    const Error e = CurrentMachine().threads().TryMachineLock(name, lock);
    if (e != err::kSharingViolation) return e;
    ::Sleep(1);
  }
}

bool ChangeDisk(char letter, bool, std::string& error) {
  error = std::string("a disk goes into drive ") + letter + ": by hand on this system";
  return false;
}

bool RunDosCommand(std::string_view, std::string&, std::uint32_t&, std::string& error) {
  error = "on Windows, command lines run in the system's own command interpreter";
  return false;
}

bool RestartMachine(RestartReport&, std::string& error) {
  error = "Windows restarts by itself, when a program asks it to (ExitWindowsEx)";
  return false;
}

bool TerminalAvailable() {
  return false;
}

// The person at the screen answers the system's dialogs and boxes: there is nobody to put in
// front of the machine, only a script to keep out.
bool InstallTerminalUser() {
  return true;
}

void RemoveTerminalUser() {}

// The system draws its windows, modeless ones included, on its own screen: there is no terminal
// to show a front end's view on, and nothing to draw for it.
void ShowTerminalView(std::string_view) {}

TerminalLine ReadTerminalLine(std::string&) {
  return TerminalLine::kNothing;
}

void EndTerminalView() {}

std::string ModelessWindowsText() {
  return "";
}

}  // namespace plat::front_end
