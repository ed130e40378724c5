#include "platform/win32/win32_machine.h"

#include "platform/ui.h"
#include "platform/win32/windows_api.h"

namespace plat {

namespace win32 {

Error LastError() {
  return static_cast<Error>(::GetLastError());
}

namespace {

std::string MachineFolder(System& system) {
  // The process's environment, not the C run time's copy of it: a front end names the folder
  // with SetEnvironmentVariable for every copy of the backend in the process.
  char named[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA("TOLVANE_MACHINE", named, sizeof named);
  if (length > 0 && length < sizeof named) {
    std::string folder = named;
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
  }
  std::string windows;
  if (system.GetWindowsDirectory(windows) != err::kSuccess) windows = "C:\\WINDOWS";
  if (!windows.empty() && windows.back() == '\\') windows.pop_back();
  return windows + "\\TOLVANE";
}

}  // namespace

Win32Machine::Win32Machine()
    : files_(MakeFiles()),
      volumes_(MakeVolumes()),
      system_(MakeSystem()),
      profiles_(MakeProfiles()),
      registry_(MakeRegistry()),
      clock_(MakeClock()),
      processes_(MakeProcesses()),
      ui_(MakeUi()) {
  folder_ = MachineFolder(*system_);
  for (const char* sub : {"", "\\log", "\\run"}) {
    ::CreateDirectoryA((folder_ + sub).c_str(), nullptr);
  }
  threads_ = MakeThreads(folder_);
}

Win32Machine::~Win32Machine() = default;

}  // namespace win32

// The machine lives as long as the process and is never destroyed, so that nothing of it
// runs while the process's statics are destroyed (or while the loader lock is held).
Machine& CurrentMachine() {
  static win32::Win32Machine* machine = new win32::Win32Machine();
  return *machine;
}

bool HasCurrentMachine() {
  return true;
}

}  // namespace plat
