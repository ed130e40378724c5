#include "platform/standin/machine_mutex.h"

#include <limits>
#include <set>

namespace plat::standin {

namespace {
struct MutexState;
}  // namespace

class MutexTable {
 public:
  explicit MutexTable(Kernel& kernel) : kernel_(kernel) {}

  Kernel& kernel() { return kernel_; }
  void Add(MutexState* state) {
    std::lock_guard guard(liveMutex_);
    live_.insert(state);
  }
  void Remove(MutexState* state) {
    std::lock_guard guard(liveMutex_);
    live_.erase(state);
  }
  void ThreadEnded(std::uint32_t threadId);

 private:
  Kernel& kernel_;
  // The set has a lock of its own (taken after the kernel's), so that a handle closed after
  // its machine does not touch the kernel; the states' fields change under the kernel's lock.
  std::mutex liveMutex_;
  std::set<MutexState*> live_;
};

namespace {

// One mutex. The handle and every wait in progress share it, so that closing the handle while
// another thread waits leaves that wait sound.
struct MutexState {
  explicit MutexState(std::shared_ptr<MutexTable> mutexTable) : table(std::move(mutexTable)) {
    table->Add(this);
  }
  ~MutexState() { table->Remove(this); }
  MutexState(const MutexState&) = delete;
  MutexState& operator=(const MutexState&) = delete;

  std::shared_ptr<MutexTable> table;
  std::uint32_t owner = 0;  // machine thread id; 0: free
  std::uint32_t count = 0;  // recursion count of the owner
  bool abandoned = false;   // the last owner ended without releasing it
};

class MachineMutex final : public Mutex {
 public:
  explicit MachineMutex(std::shared_ptr<MutexState> state) : state_(std::move(state)) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    const std::shared_ptr<MutexState> state = state_;
    Kernel& kernel = state->table->kernel();
    const std::uint32_t self = kernel.CurrentThreadId();  // asked before taking the lock
    std::unique_lock lock(kernel.mutex());
    if (state->owner == self) {
      if (state->count == std::numeric_limits<std::uint32_t>::max()) return WaitResult::kFailed;
      ++state->count;
      return WaitResult::kObject0;
    }
    auto isFree = [&] { return state->owner == 0; };
    if (!kernel.WaitUntil(lock, isFree, kernel.DeadlineAfter(lock, timeoutMs))) {
      // A closing machine ends every wait; that is no time-out.
      return kernel.shuttingDown(lock) ? WaitResult::kFailed : WaitResult::kTimeout;
    }
    state->owner = self;
    state->count = 1;
    if (state->abandoned) {
      state->abandoned = false;
      return WaitResult::kAbandoned;
    }
    return WaitResult::kObject0;
  }

  bool Release() override {
    Kernel& kernel = state_->table->kernel();
    const std::uint32_t self = kernel.CurrentThreadId();
    std::unique_lock lock(kernel.mutex());
    if (state_->owner != self || state_->count == 0) return false;
    if (--state_->count == 0) {
      state_->owner = 0;
      kernel.NotifyAll(lock);
    }
    return true;
  }

 private:
  std::shared_ptr<MutexState> state_;
};

}  // namespace

void MutexTable::ThreadEnded(std::uint32_t threadId) {
  // Called by the kernel under its lock; it wakes the waiters afterwards.
  std::lock_guard guard(liveMutex_);
  for (MutexState* state : live_) {
    if (state->owner == threadId) {
      state->owner = 0;
      state->count = 0;
      state->abandoned = true;
    }
  }
}

std::shared_ptr<MutexTable> MakeMutexTable(Kernel& kernel) {
  auto table = std::make_shared<MutexTable>(kernel);
  // The kernel keeps the table alive for as long as it reports thread ends.
  kernel.AddThreadEndListener([table](std::uint32_t threadId) { table->ThreadEnded(threadId); });
  return table;
}

std::unique_ptr<Mutex> MakeMutex(const std::shared_ptr<MutexTable>& table, bool initialOwner) {
  auto state = std::make_shared<MutexState>(table);
  if (initialOwner) {
    Kernel& kernel = table->kernel();
    const std::uint32_t self = kernel.CurrentThreadId();
    std::unique_lock lock(kernel.mutex());
    state->owner = self;
    state->count = 1;
  }
  return std::make_unique<MachineMutex>(std::move(state));
}

}  // namespace plat::standin
