// The Threads service of the stand-in machine: threads started through the kernel, so that
// the discrete clock knows them before they run, sleeping, mutexes and machine locks.
#include <pthread.h>

#include <atomic>
#include <list>
#include <system_error>
#include <thread>

#include "platform/standin/machine.h"
#include "platform/standin/machine_lock.h"
#include "platform/standin/machine_mutex.h"

namespace plat::standin {

namespace {

// What a thread handle and the host thread share.
struct ThreadRecord {
  explicit ThreadRecord(Kernel& k) : kernel(k) {}
  Kernel& kernel;
  std::uint32_t id = 0;
  std::uint32_t exitCode = kStillActive;  // under the kernel's lock
  std::atomic<bool> finished{false};      // the host thread has nothing left to do
};

class MachineThread final : public Thread {
 public:
  explicit MachineThread(std::shared_ptr<ThreadRecord> record) : record_(std::move(record)) {}

  WaitResult Wait(std::uint32_t timeoutMs) override {
    Kernel& kernel = record_->kernel;
    std::unique_lock lock(kernel.mutex());
    auto ended = [&] { return !kernel.ThreadAlive(lock, record_->id); };
    if (kernel.WaitUntil(lock, ended, kernel.DeadlineAfter(lock, timeoutMs))) {
      return WaitResult::kObject0;
    }
    return kernel.shuttingDown(lock) ? WaitResult::kFailed : WaitResult::kTimeout;
  }

  std::uint32_t Id() const override { return record_->id; }

  std::uint32_t ExitCode() const override {
    Kernel& kernel = record_->kernel;
    std::unique_lock lock(kernel.mutex());
    return kernel.ThreadAlive(lock, record_->id) ? kStillActive : record_->exitCode;
  }

 private:
  std::shared_ptr<ThreadRecord> record_;
};

// Names the host thread for debuggers (the host keeps 15 characters).
void NameHostThread(const std::string& name) {
  if (!name.empty()) ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

void RunThread(const std::shared_ptr<ThreadRecord>& record,
               std::function<std::uint32_t()> procedure, const std::string& name) {
  NameHostThread(name);
  {
    Kernel::ThreadScope scope(record->kernel, record->id, true);
    const std::uint32_t exitCode = procedure();
    procedure = nullptr;  // what it holds goes while the thread still counts as running
    std::unique_lock lock(record->kernel.mutex());
    record->exitCode = exitCode;
  }
  // The scope's end was the machine thread's end: its mutexes are abandoned and waits on it
  // are over. Only the host thread is left.
  record->finished.store(true, std::memory_order_release);
}

class MachineThreads final : public Threads {
 public:
  explicit MachineThreads(Machine& machine)
      : machine_(machine), kernel_(machine.kernel()), mutexes_(MakeMutexTable(kernel_)) {}

  // The machine closes: its kernel was shut down, so every wait of these threads ends.
  ~MachineThreads() override {
    for (;;) {
      std::list<Started> batch;
      {
        std::lock_guard guard(startedMutex_);
        if (started_.empty()) break;
        batch.swap(started_);
      }
      for (Started& started : batch) {
        if (started.thread.get_id() == std::this_thread::get_id()) {
          started.thread.detach();  // a thread of the machine closing it
        } else {
          started.thread.join();
        }
      }
    }
  }

  Error CreateThread(std::function<std::uint32_t()> procedure, std::string_view name,
                     std::unique_ptr<Thread>& thread) override {
    if (!procedure) return err::kInvalidParameter;
    if (Error error = machine_.faults().Check("CreateThread")) return error;
    auto record = std::make_shared<ThreadRecord>(kernel_);
    std::lock_guard guard(startedMutex_);
    JoinFinished();
    record->id = kernel_.ReserveThread();
    try {
      started_.push_back(
          {std::thread(RunThread, record, std::move(procedure), std::string(name)), record});
    } catch (const std::system_error&) {
      kernel_.CancelReservedThread(record->id);
      return err::kNotEnoughMemory;
    }
    thread = std::make_unique<MachineThread>(std::move(record));
    return err::kSuccess;
  }

  void Sleep(std::uint32_t milliseconds) override {
    // Sleep(0) gives up the rest of the host time slice; the machine's clock does not move.
    if (milliseconds == 0) std::this_thread::yield();
    kernel_.Sleep(milliseconds);
  }

  std::uint32_t GetCurrentThreadId() override { return kernel_.CurrentThreadId(); }

  Error CreateMutex(bool initialOwner, std::unique_ptr<Mutex>& mutex) override {
    if (Error error = machine_.faults().Check("CreateMutex")) return error;
    mutex = MakeMutex(mutexes_, initialOwner);
    return err::kSuccess;
  }

  Error TryMachineLock(std::string_view name, std::unique_ptr<MachineLock>& lock) override {
    return TakeMachineLock(machine_.folder(), name, lock);
  }

 private:
  struct Started {
    std::thread thread;
    std::shared_ptr<ThreadRecord> record;
  };

  // Joins the host threads that have ended, so that a long run does not gather them.
  void JoinFinished() {
    for (auto it = started_.begin(); it != started_.end();) {
      if (it->record->finished.load(std::memory_order_acquire)) {
        it->thread.join();
        it = started_.erase(it);
      } else {
        ++it;
      }
    }
  }

  Machine& machine_;
  Kernel& kernel_;
  std::shared_ptr<MutexTable> mutexes_;
  std::mutex startedMutex_;
  std::list<Started> started_;
};

}  // namespace

std::unique_ptr<Threads> MakeThreads(Machine& machine) {
  return std::make_unique<MachineThreads>(machine);
}

}  // namespace plat::standin
