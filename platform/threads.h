// Threads, sleeping and mutexes with Windows semantics, on the machine's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/exported.h"
#include "platform/types.h"

namespace plat {

/// Something a thread can wait for.
class TV_PLATFORM_API Waitable {
 public:
  virtual ~Waitable() = default;
  /// Waits up to `timeoutMs` on the machine's clock (kInfinite: for ever; 0: a test).
  /// kFailed when the machine closes during the wait.
  virtual WaitResult Wait(std::uint32_t timeoutMs) = 0;
};

/// A thread started through the machine; waiting on it waits for its end. Destroying the
/// handle does not stop the thread.
class TV_PLATFORM_API Thread : public Waitable {
 public:
  virtual std::uint32_t Id() const = 0;
  /// kStillActive while it runs, then the value its procedure returned.
  virtual std::uint32_t ExitCode() const = 0;
};

/// An unnamed mutex: owned by a thread, recursive (each wait counts, each release uncounts).
/// A wait on a mutex whose owner ended without releasing it succeeds as kAbandoned, once,
/// and the waiter owns it. Destroying the handle closes it; a wait in progress is not harmed.
class TV_PLATFORM_API Mutex : public Waitable {
 public:
  /// ReleaseMutex: false (kNotOwner) when the calling thread does not own it.
  virtual bool Release() = 0;
};

/// A lock shared by every process of the machine (not just this one), taken without waiting.
class TV_PLATFORM_API MachineLock {
 public:
  virtual ~MachineLock() = default;
};

class TV_PLATFORM_API Threads {
 public:
  virtual ~Threads() = default;
  /// Starts a thread of the machine, so that the machine's clock knows about it before it
  /// runs; `name` names the host thread. kInvalidParameter for an empty procedure. The
  /// machine joins its threads when it closes, after every wait of theirs has failed.
  virtual Error CreateThread(std::function<std::uint32_t()> procedure, std::string_view name,
                             std::unique_ptr<Thread>& thread) = 0;
  /// Sleeps on the machine's clock (kInfinite: until the machine closes).
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  virtual std::uint32_t GetCurrentThreadId() = 0;
  /// A new mutex, owned by the calling thread when `initialOwner`.
  virtual Error CreateMutex(bool initialOwner, std::unique_ptr<Mutex>& mutex) = 0;
  /// Takes the machine-wide lock `name` at once, or fails with kSharingViolation when a
  /// handle of this or another process holds it; a process that ends releases its locks.
  /// Names differ by case; kInvalidParameter for an empty name.
  virtual Error TryMachineLock(std::string_view name, std::unique_ptr<MachineLock>& lock) = 0;
};

}  // namespace plat
