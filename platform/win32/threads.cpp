// Threads, mutexes and machine locks on the system's own objects, on the system's clock.
#include <process.h>

#include <functional>
#include <string>

#include "platform/threads.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

WaitResult WaitOn(HANDLE handle, std::uint32_t timeoutMs) {
  DWORD result = ::WaitForSingleObject(handle, timeoutMs);
  switch (result) {
    case WAIT_OBJECT_0:
      return WaitResult::kObject0;
    case WAIT_ABANDONED:
      return WaitResult::kAbandoned;
    case WAIT_TIMEOUT:
      return WaitResult::kTimeout;
    default:
      return WaitResult::kFailed;
  }
}

class Win32Thread final : public Thread {
 public:
  Win32Thread(HANDLE handle, std::uint32_t id) : handle_(handle), id_(id) {}
  ~Win32Thread() override { ::CloseHandle(handle_); }
  Win32Thread(const Win32Thread&) = delete;
  Win32Thread& operator=(const Win32Thread&) = delete;
  WaitResult Wait(std::uint32_t timeoutMs) override { return WaitOn(handle_, timeoutMs); }
  std::uint32_t Id() const override { return id_; }
  std::uint32_t ExitCode() const override {
    DWORD code = 0;
    return ::GetExitCodeThread(handle_, &code) ? code : kStillActive;
  }

 private:
  HANDLE handle_;
  std::uint32_t id_;
};

class Win32Mutex final : public Mutex {
 public:
  explicit Win32Mutex(HANDLE handle) : handle_(handle) {}
  ~Win32Mutex() override { ::CloseHandle(handle_); }
  Win32Mutex(const Win32Mutex&) = delete;
  Win32Mutex& operator=(const Win32Mutex&) = delete;
  WaitResult Wait(std::uint32_t timeoutMs) override { return WaitOn(handle_, timeoutMs); }
  bool Release() override { return ::ReleaseMutex(handle_) != 0; }

 private:
  HANDLE handle_;
};

/// A machine lock is a file of the machine's run folder opened without sharing: a second open
/// (by this process or another) fails with a sharing violation until the handle is closed,
/// from whatever thread, or its process ends.
class Win32MachineLock final : public MachineLock {
 public:
  explicit Win32MachineLock(HANDLE handle) : handle_(handle) {}
  ~Win32MachineLock() override { ::CloseHandle(handle_); }
  Win32MachineLock(const Win32MachineLock&) = delete;
  Win32MachineLock& operator=(const Win32MachineLock&) = delete;

 private:
  HANDLE handle_;
};

unsigned __stdcall RunThread(void* start) {
  std::unique_ptr<std::function<std::uint32_t()>> procedure(
      static_cast<std::function<std::uint32_t()>*>(start));
  return (*procedure)();
}

class Win32Threads final : public Threads {
 public:
  explicit Win32Threads(std::string runFolder) : runFolder_(std::move(runFolder)) {}

  Error CreateThread(std::function<std::uint32_t()> procedure, std::string_view,
                     std::unique_ptr<Thread>& thread) override {
    if (!procedure) return err::kInvalidParameter;
    auto start = std::make_unique<std::function<std::uint32_t()>>(std::move(procedure));
    unsigned id = 0;
    // _beginthreadex rather than CreateThread: the C run time sets itself up for the thread.
    const std::uintptr_t handle = ::_beginthreadex(nullptr, 0, &RunThread, start.get(), 0, &id);
    if (handle == 0) return err::kNotEnoughMemory;
    start.release();  // the thread owns it now
    thread = std::make_unique<Win32Thread>(reinterpret_cast<HANDLE>(handle), id);
    return err::kSuccess;
  }

  // The system sleeps on a finer clock than its tick count, which moves in steps (about 16 ms)
  // and, under Wine, only when the server gets to run: a sleep measured with GetTickCount could
  // look up to a step shorter than asked, or more on a busy host. A caller that takes a short
  // sleep for the machine closing (the library's timer thread) would then end for good. The
  // sleep therefore goes on until the tick count, the machine's clock, shows the whole time.
  void Sleep(std::uint32_t milliseconds) override {
    if (milliseconds == 0 || milliseconds == kInfinite) {
      ::Sleep(milliseconds);
      return;
    }
    const DWORD start = ::GetTickCount();
    for (DWORD slept = 0; slept < milliseconds; slept = ::GetTickCount() - start) {
      ::Sleep(milliseconds - slept);
    }
  }

  std::uint32_t GetCurrentThreadId() override { return ::GetCurrentThreadId(); }

  Error CreateMutex(bool initialOwner, std::unique_ptr<Mutex>& mutex) override {
    HANDLE handle = ::CreateMutexA(nullptr, initialOwner, nullptr);
    if (handle == nullptr) return LastError();
    mutex = std::make_unique<Win32Mutex>(handle);
    return err::kSuccess;
  }

  Error TryMachineLock(std::string_view name, std::unique_ptr<MachineLock>& lock) override {
    if (name.empty()) return err::kInvalidParameter;
    // File names do not differ by case; lock names do: the name is spelt in hexadecimal.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string path = runFolder_ + "\\lock-";
    for (char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      path += kHex[byte >> 4];
      path += kHex[byte & 0xF];
    }
    HANDLE handle =
        ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      Error e = LastError();
      return e == err::kAccessDenied ? err::kSharingViolation : e;
    }
    lock = std::make_unique<Win32MachineLock>(handle);
    return err::kSuccess;
  }

 private:
  std::string runFolder_;
};

}  // namespace

std::unique_ptr<Threads> MakeThreads(const std::string& machineFolder) {
  return std::make_unique<Win32Threads>(machineFolder + "\\run");
}

}  // namespace plat::win32
