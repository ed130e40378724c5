// Basic types shared by every service of the machine. Nothing here is a host type: the
// values are those of the Windows interfaces the library was written against, so that a
// Win32 backend can pass them straight through.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

/// A Windows system error code; 0 is success.
using Error = std::uint32_t;

/// The Windows error codes the library and the stand-ins rely on.
namespace err {
inline constexpr Error kSuccess = 0;
inline constexpr Error kFileNotFound = 2;
inline constexpr Error kPathNotFound = 3;
inline constexpr Error kAccessDenied = 5;
inline constexpr Error kInvalidHandle = 6;
inline constexpr Error kNotEnoughMemory = 8;
inline constexpr Error kNoMoreFiles = 18;
inline constexpr Error kWriteProtect = 19;
inline constexpr Error kNotReady = 21;
inline constexpr Error kSharingViolation = 32;
inline constexpr Error kFileExists = 80;
inline constexpr Error kInvalidParameter = 87;
inline constexpr Error kDiskFull = 112;
inline constexpr Error kInsufficientBuffer = 122;
inline constexpr Error kInvalidName = 123;
inline constexpr Error kProcNotFound = 127;
inline constexpr Error kDirNotEmpty = 145;
inline constexpr Error kBadPathname = 161;
inline constexpr Error kAlreadyExists = 183;
inline constexpr Error kMoreData = 234;
inline constexpr Error kNotOwner = 288;
inline constexpr Error kInvalidWindowHandle = 1400;
}  // namespace err

/// MAX_PATH: the size of the path buffers of the Windows calls, the terminating zero included.
inline constexpr std::size_t kPathSize = 260;

/// Time-outs in milliseconds; kInfinite waits for ever.
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

/// Exit code of a thread or process that is still running.
inline constexpr std::uint32_t kStillActive = 259;

/// Windows FILETIME: 100-nanosecond intervals since 1601-01-01.
using FileTime = std::uint64_t;

/// Opaque window handle; kNone is no window.
enum class HWnd : std::uintptr_t { kNone = 0 };

/// Result of waiting on a thread, mutex or process (WAIT_OBJECT_0, WAIT_ABANDONED, ...).
enum class WaitResult : std::uint32_t {
  kObject0 = 0,
  kAbandoned = 0x80,
  kTimeout = 0x102,
  kFailed = 0xFFFFFFFF,
};

}  // namespace plat
