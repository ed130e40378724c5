// The heart of the stand-in machine: its clock and the waits of its threads.
//
// Every wait of the machine (sleep, mutex, thread and process ends, message queues, timers)
// is a WaitUntil on the kernel's one lock. That lets the kernel run three kinds of clock:
//
//  - kHost: the host's clock, waits time out in host time;
//  - kRunning: starts at a given time and runs at `speed` virtual seconds per host second;
//  - kDiscrete: stands still while any thread of the machine runs, and jumps to the earliest
//    deadline when every thread of the machine waits. A year of timer ticks costs nothing.
//
// A thread of the machine is one it started, or a host thread attached with ThreadScope (the
// thread that opens the machine is attached). A thread counts as running unless it is inside
// WaitUntil; threads that are not attached may wait too, but never hold the clock back.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/types.h"

namespace plat::standin {

enum class ClockMode { kHost, kRunning, kDiscrete };

/// The host's UTC time now, as a file time.
FileTime HostUtcNow();

class Kernel {
 public:
  /// `start` is the machine's UTC time when it opens (ignored for kHost); `speed` is virtual
  /// seconds per host second for kRunning.
  Kernel(ClockMode mode, FileTime start, double speed);
  ~Kernel();
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  ClockMode mode() const { return mode_; }

  /// The lock under which every kernel object of the machine changes state.
  std::mutex& mutex() { return mutex_; }

  /// Milliseconds of machine time since the machine opened.
  std::uint64_t NowMs();
  std::uint64_t NowMsLocked(const std::unique_lock<std::mutex>& lock);
  /// The machine's UTC time.
  FileTime Now();
  /// Sets the machine's UTC time: Now() goes on from `utc`. The machine's milliseconds (NowMs)
  /// and with them every wait go on in elapsed time.
  void SetNow(FileTime utc);

  /// Blocks until `ready()` holds or machine time reaches `deadlineMs`; `ready` is tested
  /// with the lock held. Returns the last result of `ready()`. While it blocks, the calling
  /// thread does not count as running.
  bool WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                 std::optional<std::uint64_t> deadlineMs);
  /// Deadline `timeoutMs` from now; nullopt for kInfinite.
  std::optional<std::uint64_t> DeadlineAfter(const std::unique_lock<std::mutex>& lock,
                                             std::uint32_t timeoutMs);
  /// Sleeps on the machine's clock. A sleep waits for its deadline alone: NotifyAll passes it
  /// by, so that the changes other threads make do not wake it for nothing.
  void Sleep(std::uint32_t milliseconds);

  /// Wakes every waiter but the sleepers to test its condition again. Call with the lock held
  /// after any change of state a waiter may be waiting for.
  void NotifyAll(const std::unique_lock<std::mutex>& lock);

  /// Machine id of the calling host thread (assigned on first use, 1 upwards). A thread that
  /// has none yet must not ask while it holds the lock.
  std::uint32_t CurrentThreadId();
  /// True while the thread with that id lives (attached, or known and not yet ended).
  bool ThreadAlive(const std::unique_lock<std::mutex>& lock, std::uint32_t id);

  /// Reserves a machine thread for a host thread about to start: it counts as running from
  /// now on, so that the clock cannot move before the new thread begins. The new thread takes
  /// it over with ThreadScope(kernel, id, true); CancelReservedThread gives it back when the
  /// host thread could not be started.
  std::uint32_t ReserveThread();
  void CancelReservedThread(std::uint32_t id);

  /// Counts the calling host thread as a thread of the machine for the scope's life. Nested
  /// scopes on one thread count once.
  class ThreadScope {
   public:
    /// Takes over a thread reserved with ReserveThread.
    ThreadScope(Kernel& kernel, std::uint32_t reservedId, bool endsThread);
    /// With `endsThread`, the scope's end is the end of the machine thread: mutexes it still
    /// owns become abandoned and waits on the thread's id see it gone, before it detaches.
    explicit ThreadScope(Kernel& kernel, bool endsThread = false);
    ~ThreadScope();
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;

   private:
    Kernel& kernel_;
    bool endsThread_;
  };

  /// Wakes every wait for good: waits return their condition's value at once from now on.
  /// Used when the machine closes, so that no thread stays blocked in it.
  void Shutdown();
  bool shuttingDown(const std::unique_lock<std::mutex>&) const { return shutdown_; }

  /// Called under the lock when a thread the kernel knows ends (for mutex abandonment).
  void AddThreadEndListener(std::function<void(std::uint32_t threadId)> listener);

 private:
  struct Waiter {
    std::condition_variable cv;
    std::optional<std::uint64_t> deadline;
    bool woken = false;
    bool counted = false;  // the thread counted as running before it waited
    bool sleeps = false;   // a Sleep: nothing but its deadline (or the shut-down) ends it
  };
  struct Link;

  /// WaitUntil; a null `ready` is a Sleep.
  bool Wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>* ready,
            std::optional<std::uint64_t> deadlineMs);
  /// Attaches (depth + 1) or detaches (depth - 1) the calling thread; returns its id. With
  /// `ends`, the thread is marked ended under the same lock.
  std::uint32_t Attach(int delta, bool ends = false);
  void Adopt(std::uint32_t reservedId);
  bool CurrentThreadAttached();
  void Wake(Waiter& waiter);
  void AdvanceIfIdle(const std::unique_lock<std::mutex>& lock);
  std::uint64_t HostNowUs() const;
  /// The clock's own UTC time, before SetNow.
  FileTime ClockTime();
  std::chrono::steady_clock::time_point HostTimeOf(std::uint64_t machineMs) const;
  friend struct ThreadTable;
  void ThreadEnded(std::uint32_t id);
  void ThreadEndedLocked(const std::unique_lock<std::mutex>& lock, std::uint32_t id);

  const ClockMode mode_;
  const FileTime start_;
  const double speed_;
  const std::chrono::steady_clock::time_point hostStart_;
  const FileTime hostStartUtc_;

  std::mutex mutex_;
  std::uint64_t discreteNowMs_ = 0;         // kDiscrete only
  std::atomic<std::int64_t> setOffset_{0};  // what SetNow added to the clock, in FILETIME units
  int running_ = 0;  // attached threads not inside WaitUntil, plus woken waiters
  std::list<Waiter*> waiters_;
  std::uint32_t nextThreadId_ = 1;
  std::set<std::uint32_t> liveThreads_;
  std::list<std::function<void(std::uint32_t)>> endListeners_;
  bool shutdown_ = false;

  // Host threads keep their machine thread id in thread-local storage; this link tells them,
  // when they end, whether the kernel still exists.
  std::shared_ptr<Link> link_;
};

}  // namespace plat::standin
