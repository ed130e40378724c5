// The operating system itself: version, folders, devices, restarting.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

/// OSVERSIONINFO platform ids.
namespace platform_id {
inline constexpr std::uint32_t kWindows = 1;  ///< Windows 95 and 98
inline constexpr std::uint32_t kNT = 2;
}  // namespace platform_id

struct VersionInfo {
  std::uint32_t majorVersion = 4;
  std::uint32_t minorVersion = 10;
  std::uint32_t buildNumber = 0;
  std::uint32_t platformId = platform_id::kWindows;
};

/// The DOS register block handed to the vwin32 device: EBX, EDX, ECX, EAX, EDI, ESI, flags.
struct DosRegisters {
  std::uint32_t ebx = 0;
  std::uint32_t edx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t eax = 0;
  std::uint32_t edi = 0;
  std::uint32_t esi = 0;
  std::uint32_t flags = 0;  ///< bit 0: carry
};

/// An open device (CreateFile on "\\.\name"). Destroying it closes it.
class TV_PLATFORM_API Device {
 public:
  virtual ~Device() = default;
  /// DeviceIoControl with a register block; `buffer` is the memory that the block's address
  /// register (EDX or EDI) points to. False when the call itself fails.
  virtual bool IoControl(std::uint32_t code, DosRegisters& registers,
                         std::span<std::uint8_t> buffer) = 0;
};

/// ExitWindowsEx flags.
namespace exit_windows {
inline constexpr std::uint32_t kLogoff = 0;
inline constexpr std::uint32_t kShutdown = 1;
inline constexpr std::uint32_t kReboot = 2;
}  // namespace exit_windows

class TV_PLATFORM_API System {
 public:
  virtual ~System() = default;
  virtual VersionInfo GetVersion() = 0;
  virtual Error GetWindowsDirectory(std::string& folder) = 0;
  /// The temporary folder, ending in a backslash.
  virtual Error GetTempPath(std::string& folder) = 0;
  /// Opens "\\.\vwin32"; the device does not exist on NT.
  virtual Error OpenDevice(std::string_view name, std::unique_ptr<Device>& device) = 0;
  /// ExitWindowsEx: the request is recorded; the process goes on.
  virtual Error ExitWindows(std::uint32_t flags) = 0;
};

}  // namespace plat
