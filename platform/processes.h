// Programs started by command line.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/exported.h"
#include "platform/threads.h"
#include "platform/types.h"

namespace plat {

/// ShowWindow values the library passes.
namespace show {
inline constexpr std::uint16_t kNormal = 1;
inline constexpr std::uint16_t kMinimized = 2;
inline constexpr std::uint16_t kMinNoActive = 7;
}  // namespace show

/// CreateProcess creation flags the library passes.
namespace creation {
inline constexpr std::uint32_t kNewProcessGroup = 0x200;
}  // namespace creation

/// A started program; waiting on it waits for its end. Destroying it closes its handles.
class TV_PLATFORM_API Process : public Waitable {
 public:
  /// kStillActive while it runs.
  virtual std::uint32_t ExitCode() = 0;
};

class TV_PLATFORM_API Processes {
 public:
  virtual ~Processes() = default;
  /// Starts a program by command line, never through a host shell. The program is found as
  /// DOS finds it; a missing program fails with kFileNotFound.
  virtual Error CreateProcess(std::string_view commandLine, std::uint32_t creationFlags,
                              std::uint16_t showWindow, std::unique_ptr<Process>& process) = 0;
};

}  // namespace plat
