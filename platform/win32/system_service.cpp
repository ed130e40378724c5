// The system: its version, folders, the vwin32 device and restarts.
#include <string>

#include "platform/system.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

/// DIOC_REGISTERS, the register block of the vwin32 device: the same order as DosRegisters.
struct DiocRegisters {
  DWORD ebx;
  DWORD edx;
  DWORD ecx;
  DWORD eax;
  DWORD edi;
  DWORD esi;
  DWORD flags;
};

class Win32Device final : public Device {
 public:
  explicit Win32Device(HANDLE handle) : handle_(handle) {}
  ~Win32Device() override { ::CloseHandle(handle_); }
  Win32Device(const Win32Device&) = delete;
  Win32Device& operator=(const Win32Device&) = delete;

  bool IoControl(std::uint32_t code, DosRegisters& registers,
                 std::span<std::uint8_t> buffer) override {
    // Fields are copied by name, so the two structures may order their members differently without
    // harm.
    DiocRegisters block{registers.ebx, registers.edx, registers.ecx,  registers.eax,
                        registers.edi, registers.esi, registers.flags};
    // The buffer's address goes in the register the DOS call reads it from: ES:DI for the
    // drive information calls (function 73h), DS:DX for the others. Addresses are 32 bits.
    const auto address = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(buffer.data()));
    // AH is bits 8 to 15 of EAX. For example, EAX 0x7303 gives AH 0x73, and the buffer's address
    // goes to EDI.
    if ((registers.eax >> 8 & 0xFF) == 0x73) {
      block.edi = address;
    } else {
      block.edx = address;
    }
    DWORD returned = 0;
    // One block serves as both input and output, so the device's register results overwrite the
    // values sent.
    if (!::DeviceIoControl(handle_, code, &block, sizeof block, &block, sizeof block, &returned,
                           nullptr)) {
      return false;
    }
    // EDX and EDI are not copied back, so the caller's registers never receive the buffer address
    // put there above.
    registers.ebx = block.ebx;
    registers.ecx = block.ecx;
    registers.eax = block.eax;
    registers.esi = block.esi;
    registers.flags = block.flags;
    return true;
  }

 private:
  HANDLE handle_;
};

class Win32System final : public System {
 public:
  VersionInfo GetVersion() override {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    VersionInfo info;
    // If GetVersionExA fails, the fields keep VersionInfo's defaults, and no error is reported.
    if (::GetVersionExA(&version)) {
      info.majorVersion = version.dwMajorVersion;
      info.minorVersion = version.dwMinorVersion;
      info.buildNumber = version.dwBuildNumber;
      info.platformId = version.dwPlatformId;
    }
    return info;
  }

  Error GetWindowsDirectory(std::string& folder) override {
    return Folder(::GetWindowsDirectoryA, folder);
  }

  Error GetTempPath(std::string& folder) override {
    char buffer[MAX_PATH + 1] = {};
    // GetTempPathA answers the size needed when the buffer of MAX_PATH + 1 bytes is too small, and
    // otherwise the length without the NUL. So zero means failure, and a length of the buffer size
    // or more means too small.
    DWORD length = ::GetTempPathA(sizeof buffer, buffer);
    if (length == 0) return LastError();
    if (length >= sizeof buffer) return err::kInsufficientBuffer;
    folder.assign(buffer, length);
    return err::kSuccess;
  }

  Error OpenDevice(std::string_view name, std::unique_ptr<Device>& device) override {
    // The device is opened with no read or write access: the handle serves only IoControl's
    // DeviceIoControl calls.
    HANDLE handle = ::CreateFileA(std::string(name).c_str(), 0, 0, nullptr, 0,
                                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    device = std::make_unique<Win32Device>(handle);
    return err::kSuccess;
  }

  Error ExitWindows(std::uint32_t flags) override {
    // The second argument of ExitWindowsEx, the reason, is 0.
    return ::ExitWindowsEx(flags, 0) ? err::kSuccess : LastError();
  }

 private:
  // Takes any system call shaped like GetWindowsDirectoryA and applies the same rules as
  // GetTempPath: zero is failure, and a length not below the buffer's size means the buffer was
  // too small.
  static Error Folder(UINT(WINAPI* query)(LPSTR, UINT), std::string& folder) {
    char buffer[MAX_PATH + 1] = {};
    UINT length = query(buffer, sizeof buffer);
    if (length == 0) return LastError();
    if (length >= sizeof buffer) return err::kInsufficientBuffer;
    folder.assign(buffer, length);
    return err::kSuccess;
  }
};

}  // namespace

std::unique_ptr<System> MakeSystem() {
  return std::make_unique<Win32System>();
}

}  // namespace plat::win32
