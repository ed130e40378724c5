// Programs started through CreateProcess: the system finds them as it finds programs.
#include <string>

#include "platform/processes.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

// Owns the thread and process handles from one successful CreateProcessA call. Copying is deleted,
// so no second object can close the same handles.
class Win32Process final : public Process {
 public:
  explicit Win32Process(const PROCESS_INFORMATION& info) : info_(info) {}
  ~Win32Process() override {
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
  }
  Win32Process(const Win32Process&) = delete;
  Win32Process& operator=(const Win32Process&) = delete;

  WaitResult Wait(std::uint32_t timeoutMs) override {
    // Any result other than signalled or timed out, WAIT_FAILED included, is reported as kFailed.
    switch (::WaitForSingleObject(info_.hProcess, timeoutMs)) {
      case WAIT_OBJECT_0:
        return WaitResult::kObject0;
      case WAIT_TIMEOUT:
        return WaitResult::kTimeout;
      default:
        return WaitResult::kFailed;
    }
  }

  std::uint32_t ExitCode() override {
    DWORD code = 0;
    // A failed GetExitCodeProcess also answers kStillActive, so the caller gets that value both
    // for a failed query and for whatever the system reports.
    return ::GetExitCodeProcess(info_.hProcess, &code) ? code : kStillActive;
  }

 private:
  PROCESS_INFORMATION info_;
};

class Win32Processes final : public Processes {
 public:
  Error CreateProcess(std::string_view commandLine, std::uint32_t creationFlags,
                      std::uint16_t showWindow, std::unique_ptr<Process>& process) override {
    std::string line(commandLine);  // CreateProcess may write into the command line
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // With STARTF_USESHOWWINDOW the system takes wShowWindow as the show command for the new
    // program's first window.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showWindow;
    PROCESS_INFORMATION info{};
    // Handles are not inherited (FALSE). The null environment and folder give the child this
    // process's environment and current folder.
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                          nullptr, &startup, &info)) {
      return LastError();
    }
    // The out parameter is set only on success. On failure it keeps whatever it held, and the
    // caller gets the last error.
    process = std::make_unique<Win32Process>(info);
    return err::kSuccess;
  }
};

}  // namespace

std::unique_ptr<Processes> MakeProcesses() {
  return std::make_unique<Win32Processes>();
}

}  // namespace plat::win32
