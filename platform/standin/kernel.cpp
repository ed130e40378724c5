/*
 * Keeps machine time and machine threads for one kernel. The clock runs as host time, as host time
 * scaled by speed, or in discrete steps, and SetNow lays a fixed offset over it for the date. Host
 * threads join through a thread-local table that gives each a machine id and counts attached ones
 * in running_. Each wait registers a Waiter, leaves that count, and is woken by a change of
 * condition, by its deadline or by Shutdown. On the discrete clock, time moves only when running_
 * reaches zero, by jumping to the earliest deadline.
 */
#include "platform/standin/kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plat::standin {

namespace {
// FILETIME counts 100-nanosecond units, which is 10,000 per millisecond.
constexpr std::uint64_t kFileTimePerMs = 10'000;
// FILETIME of the Unix epoch.
constexpr std::uint64_t kUnixEpochFileTime = 116'444'736'000'000'000ULL;

}  // namespace

FileTime HostUtcNow() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return kUnixEpochFileTime + static_cast<std::uint64_t>(ticks);
}

// The kernel and each thread table entry share this. The kernel nulls it under the mutex when it
// is destroyed, so a host thread that ends later skips the dead kernel.
struct Kernel::Link {
  std::mutex mutex;
  Kernel* kernel;
};

// The machine thread ids of the calling host thread, one entry per kernel it has met. When the
// host thread ends, every kernel still alive learns that the thread is gone.
struct ThreadTable {
  struct Entry {
    std::shared_ptr<Kernel::Link> link;
    std::uint32_t id;
    // How many attaches are open on this host thread; the thread counts as running only while this
    // is above zero.
    int depth;
  };
  std::vector<Entry> entries;

  Entry* Find(const std::shared_ptr<Kernel::Link>& link) {
    for (auto& e : entries) {
      if (e.link == link) return &e;
    }
    return nullptr;
  }

  ~ThreadTable() {
    for (auto& e : entries) {
      std::lock_guard guard(e.link->mutex);
      if (e.link->kernel != nullptr) e.link->kernel->ThreadEnded(e.id);
    }
  }
};

namespace {
thread_local ThreadTable tlsThreads;
}  // namespace

Kernel::Kernel(ClockMode mode, FileTime start, double speed)
    : mode_(mode),
      start_(start),
      speed_(speed),
      hostStart_(std::chrono::steady_clock::now()),
      hostStartUtc_(HostUtcNow()),
      link_(std::make_shared<Link>()) {
  link_->kernel = this;
}

Kernel::~Kernel() {
  std::lock_guard guard(link_->mutex);
  link_->kernel = nullptr;
}

std::uint64_t Kernel::HostNowUs() const {
  auto elapsed = std::chrono::steady_clock::now() - hostStart_;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

std::uint64_t Kernel::NowMsLocked(const std::unique_lock<std::mutex>&) {
  switch (mode_) {
    case ClockMode::kHost:
      return HostNowUs() / 1000;
    // With speed 2, 1,500 host microseconds read as 3 ms.
    case ClockMode::kRunning:
      // From microseconds, so that a fast clock does not move in steps of `speed` ms.
      return static_cast<std::uint64_t>(static_cast<double>(HostNowUs()) * speed_ / 1000.0);
    case ClockMode::kDiscrete:
      return discreteNowMs_;
  }
  return 0;
}

std::uint64_t Kernel::NowMs() {
  std::unique_lock lock(mutex_);
  return NowMsLocked(lock);
}

FileTime Kernel::Now() {
  // The clock's time plus the offset SetNow last chose; the clock itself runs on unchanged.
  return ClockTime() + static_cast<FileTime>(setOffset_.load());
}

FileTime Kernel::ClockTime() {
  if (mode_ == ClockMode::kHost) {
    return HostUtcNow();
  }
  return start_ + NowMs() * kFileTimePerMs;
}

void Kernel::SetNow(FileTime utc) {
  // Unsigned arithmetic wraps, so the offset may be negative.
  setOffset_ = static_cast<std::int64_t>(utc - ClockTime());
}

std::chrono::steady_clock::time_point Kernel::HostTimeOf(std::uint64_t machineMs) const {
  // Rounded up (and a microsecond more against rounding), so that the machine's clock has
  // reached the deadline when the host's does: a wait never wakes early and spins.
  double hostUs = static_cast<double>(machineMs) * 1000.0;
  // With speed 3 and machineMs 10: 10,000 / 3 is 3,333.3, rounded up to 3,334, plus 1 gives 3,335
  // host microseconds.
  if (mode_ == ClockMode::kRunning) hostUs = std::ceil(hostUs / speed_) + 1.0;
  // A far deadline (a slow clock, a long time-out) waits in pieces of some months rather than
  // overflow the host's clock; the wait goes on after each piece.
  constexpr double kLongestHostWaitUs = 1e13;
  hostUs = std::min(hostUs, static_cast<double>(HostNowUs()) + kLongestHostWaitUs);
  return hostStart_ + std::chrono::microseconds(static_cast<std::int64_t>(hostUs));
}

std::optional<std::uint64_t> Kernel::DeadlineAfter(const std::unique_lock<std::mutex>& lock,
                                                   std::uint32_t timeoutMs) {
  // kInfinite means no deadline, so the wait ends only on its condition or on Shutdown.
  if (timeoutMs == kInfinite) return std::nullopt;
  return NowMsLocked(lock) + timeoutMs;
}

void Kernel::Wake(Waiter& waiter) {
  // Waking twice counts once. Until the woken thread waits again it counts as running, which holds
  // the discrete clock still.
  if (waiter.woken) return;
  waiter.woken = true;
  ++running_;
  waiter.cv.notify_one();
}

void Kernel::NotifyAll(const std::unique_lock<std::mutex>&) {
  for (Waiter* w : waiters_) {
    // Waiters with a condition recheck it; a plain Sleep wakes only at its deadline or on
    // Shutdown.
    if (!w->sleeps) Wake(*w);
  }
}

void Kernel::AdvanceIfIdle(const std::unique_lock<std::mutex>& lock) {
  if (mode_ != ClockMode::kDiscrete || running_ > 0 || waiters_.empty()) return;
  std::optional<std::uint64_t> earliest;
  for (Waiter* w : waiters_) {
    if (w->deadline && (!earliest || *w->deadline < *earliest)) earliest = w->deadline;
  }
  if (!earliest) {
    std::fprintf(stderr,
                 "machine: every thread of the machine waits and none of the waits can end "
                 "(deadlock on the discrete clock)\n");
    std::abort();
  }
  // The clock only moves forward, and every waiter whose deadline it has now reached wakes at the
  // same time.
  if (*earliest > discreteNowMs_) discreteNowMs_ = *earliest;
  for (Waiter* w : waiters_) {
    if (w->deadline && *w->deadline <= NowMsLocked(lock)) Wake(*w);
  }
}

bool Kernel::WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                       std::optional<std::uint64_t> deadlineMs) {
  return Wait(lock, &ready, deadlineMs);
}

bool Kernel::Wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>* readyOrNone,
                  std::optional<std::uint64_t> deadlineMs) {
  const auto ready = [readyOrNone] { return readyOrNone != nullptr && (*readyOrNone)(); };
  if (ready()) return true;
  if (shutdown_) return false;
  if (deadlineMs && NowMsLocked(lock) >= *deadlineMs) return false;

  Waiter waiter;
  waiter.deadline = deadlineMs;
  waiter.sleeps = readyOrNone == nullptr;
  // Only a thread attached to this kernel counts in running_, so only such a thread leaves the
  // count while it waits.
  waiter.counted = CurrentThreadAttached();
  if (waiter.counted) --running_;
  waiters_.push_back(&waiter);
  auto self = std::prev(waiters_.end());
  bool result = false;
  for (;;) {
    AdvanceIfIdle(lock);
    // Discrete time moves only through AdvanceIfIdle and never as host time passes, so here the
    // wait has no host timeout.
    if (mode_ == ClockMode::kDiscrete || !waiter.deadline) {
      waiter.cv.wait(lock, [&] { return waiter.woken; });
    } else if (!waiter.cv.wait_until(lock, HostTimeOf(*waiter.deadline),
                                     [&] { return waiter.woken; })) {
      // A host timeout wakes the waiter itself, so running_ is counted as for any other wake.
      Wake(waiter);
    }
    // Woken: this thread counts as running while it looks at its condition.
    result = ready();
    bool expired = waiter.deadline && NowMsLocked(lock) >= *waiter.deadline;
    if (result || expired || shutdown_) break;
    // Not done yet: the thread waits again and takes back the running count its wake added, so
    // AdvanceIfIdle may move the clock again.
    waiter.woken = false;
    --running_;
  }
  waiters_.erase(self);
  // An unattached thread was never counted, so the increment from its last wake is taken back.
  if (!waiter.counted) --running_;
  return result;
}

void Kernel::Sleep(std::uint32_t milliseconds) {
  std::unique_lock lock(mutex_);
  Wait(lock, nullptr, DeadlineAfter(lock, milliseconds));
}

std::uint32_t Kernel::Attach(int delta, bool ends) {
  ThreadTable::Entry* entry = tlsThreads.Find(link_);
  std::unique_lock lock(mutex_);
  if (entry == nullptr) {
    // First meeting with this kernel: the thread gets a new id, alive at once, entered at depth 0.
    std::uint32_t id = nextThreadId_++;
    liveThreads_.insert(id);
    tlsThreads.entries.push_back({link_, id, 0});
    entry = &tlsThreads.entries.back();
  }
  int before = entry->depth;
  entry->depth += delta;
  // Only the steps from 0 to above 0 and back change running_, so nested scopes count once, and
  // Attach(0) registers an id without counting it.
  if (before == 0 && entry->depth > 0) ++running_;
  // The end is reported while the thread still counts as running, before the clock may advance.
  if (ends) ThreadEndedLocked(lock, entry->id);
  if (before > 0 && entry->depth == 0) {
    --running_;
    // This may have been the last running thread, so the discrete clock may move now.
    AdvanceIfIdle(lock);
  }
  return entry->id;
}

std::uint32_t Kernel::ReserveThread() {
  std::unique_lock lock(mutex_);
  std::uint32_t id = nextThreadId_++;
  liveThreads_.insert(id);
  // Counted before the host thread exists, so the discrete clock cannot run on while the thread
  // starts. Adopt takes this count over, and CancelReservedThread gives it back.
  ++running_;
  return id;
}

void Kernel::CancelReservedThread(std::uint32_t id) {
  std::unique_lock lock(mutex_);
  --running_;
  ThreadEndedLocked(lock, id);
  AdvanceIfIdle(lock);
}

void Kernel::Adopt(std::uint32_t reservedId) {
  // The reservation already counts as running; this thread takes it over at depth 1.
  tlsThreads.entries.push_back({link_, reservedId, 1});
}

bool Kernel::CurrentThreadAttached() {
  ThreadTable::Entry* entry = tlsThreads.Find(link_);
  return entry != nullptr && entry->depth > 0;
}

std::uint32_t Kernel::CurrentThreadId() {
  // Known threads answer without the lock, so the id can be asked for under it.
  if (ThreadTable::Entry* entry = tlsThreads.Find(link_)) return entry->id;
  return Attach(0);
}

bool Kernel::ThreadAlive(const std::unique_lock<std::mutex>&, std::uint32_t id) {
  return liveThreads_.count(id) != 0;
}

void Kernel::ThreadEnded(std::uint32_t id) {
  std::unique_lock lock(mutex_);
  ThreadEndedLocked(lock, id);
}

void Kernel::ThreadEndedLocked(const std::unique_lock<std::mutex>& lock, std::uint32_t id) {
  // A second report for the same id does nothing; listeners run under the kernel's mutex.
  if (liveThreads_.erase(id) == 0) return;
  for (auto& listener : endListeners_) listener(id);
  // Waits whose condition depends on a thread being alive get to recheck it.
  NotifyAll(lock);
}

void Kernel::AddThreadEndListener(std::function<void(std::uint32_t)> listener) {
  std::unique_lock lock(mutex_);
  endListeners_.push_back(std::move(listener));
}

void Kernel::Shutdown() {
  std::unique_lock lock(mutex_);
  shutdown_ = true;
  // Sleepers wake too. Each Wait then leaves its loop, returning false unless its condition holds,
  // and new waits with an unmet condition return false at once.
  for (Waiter* w : waiters_) Wake(*w);
}

Kernel::ThreadScope::ThreadScope(Kernel& kernel, bool endsThread)
    : kernel_(kernel), endsThread_(endsThread) {
  kernel_.Attach(+1);
}

Kernel::ThreadScope::ThreadScope(Kernel& kernel, std::uint32_t reservedId, bool endsThread)
    : kernel_(kernel), endsThread_(endsThread) {
  kernel_.Adopt(reservedId);
}

Kernel::ThreadScope::~ThreadScope() {
  // Leaving the scope drops the depth; with endsThread, it first reports that the thread has
  // ended.
  kernel_.Attach(-1, endsThread_);
}

}  // namespace plat::standin
