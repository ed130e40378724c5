/*
 * Tests Kernel, which keeps a virtual clock, the machine's threads and waits on its mutex. In
 * discrete mode the clock stands still while a machine thread runs. Once every thread waits, it
 * jumps to the nearest deadline, so sleeps take no host time. In running mode it moves with host
 * time at the speed given. Host threads join through a ThreadScope, and WaitUntil ends on its
 * condition, its deadline or Shutdown.
 */
#include "platform/standin/kernel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace plat::standin {
namespace {

// Now counts in units of 100 ns: 60000 ms later it reads kStart + 60000 * 10000.
constexpr FileTime kStart = 125'000'000'000'000'000ULL;

// Starts a host thread as a thread of the machine, reserved before it begins.
std::thread StartMachineThread(Kernel& kernel, std::function<void()> body) {
  // The lambda copies id but holds kernel by reference, so kernel must outlive the thread; each
  // test joins it before kernel is gone.
  std::uint32_t id = kernel.ReserveThread();
  return std::thread([&kernel, id, body = std::move(body)] {
    Kernel::ThreadScope scope(kernel, id, true);
    body();
  });
}

TEST(KernelTest, DiscreteClockRunsSleepersInDeadlineOrderInNoHostTime) {
  // Discrete mode takes 0 as its speed; the running clock below takes 1000, where 2000 virtual ms
  // cost about 2 host ms.
  Kernel kernel(ClockMode::kDiscrete, kStart, 0);
  Kernel::ThreadScope main(kernel);
  std::vector<std::pair<int, std::uint64_t>> finished;
  std::mutex finishedMutex;
  auto sleeper = [&](int which, std::uint32_t ms) {
    return [&, which, ms] {
      kernel.Sleep(ms);
      std::lock_guard guard(finishedMutex);
      finished.emplace_back(which, kernel.NowMs());
    };
  };
  auto hostStart = std::chrono::steady_clock::now();
  std::thread slow = StartMachineThread(kernel, sleeper(2, 1000));
  std::thread fast = StartMachineThread(kernel, sleeper(1, 500));
  // Only once main waits too are all three threads waiting, and the clock can step to 500, then
  // 1000, then 60000.
  kernel.Sleep(60'000);  // the main thread waits too, past both
  slow.join();
  fast.join();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0], std::make_pair(1, std::uint64_t{500}));
  EXPECT_EQ(finished[1], std::make_pair(2, std::uint64_t{1000}));
  EXPECT_EQ(kernel.NowMs(), 60'000u);
  EXPECT_EQ(kernel.Now(), kStart + 60'000ULL * 10'000);
  // Sixty virtual seconds must pass in well under five host seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - hostStart, std::chrono::seconds(5));
}

TEST(KernelTest, DiscreteClockStandsStillWhileAThreadRuns) {
  Kernel kernel(ClockMode::kDiscrete, kStart, 0);
  Kernel::ThreadScope main(kernel);
  std::atomic<bool> release{false};
  std::uint64_t wokeAt = 0;
  std::thread sleeper = StartMachineThread(kernel, [&] {
    kernel.Sleep(100);
    wokeAt = kernel.NowMs();
  });
  // The main thread runs (it does not wait in the machine), so the sleeper cannot wake.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A host sleep is no wait in the machine, so main still counts as running and the clock stays at
  // 0.
  EXPECT_EQ(kernel.NowMs(), 0u);
  std::unique_lock lock(kernel.mutex());
  // The condition stays false, so main waits out its 1000 ms deadline, and meanwhile the clock
  // passes 100, where the sleeper wakes.
  kernel.WaitUntil(
      lock, [&] { return release.load(); }, kernel.DeadlineAfter(lock, 1000));
  lock.unlock();
  sleeper.join();
  EXPECT_EQ(wokeAt, 100u);
  EXPECT_EQ(kernel.NowMs(), 1000u);
}

TEST(KernelTest, ConditionMetBeforeTheDeadlineEndsTheWait) {
  Kernel kernel(ClockMode::kDiscrete, kStart, 0);
  Kernel::ThreadScope main(kernel);
  bool flag = false;
  std::thread setter = StartMachineThread(kernel, [&] {
    kernel.Sleep(200);
    std::unique_lock lock(kernel.mutex());
    flag = true;
    kernel.NotifyAll(lock);
  });
  std::unique_lock lock(kernel.mutex());
  // The setter makes the flag true at 200, long before the 5000 deadline, so WaitUntil gives true;
  // NowMsLocked reads the clock under the lock already held.
  EXPECT_TRUE(kernel.WaitUntil(
      lock, [&] { return flag; }, kernel.DeadlineAfter(lock, 5000)));
  EXPECT_EQ(kernel.NowMsLocked(lock), 200u);
  lock.unlock();
  setter.join();
}

TEST(KernelTest, EndedThreadIsNoLongerAlive) {
  Kernel kernel(ClockMode::kDiscrete, kStart, 0);
  Kernel::ThreadScope main(kernel);
  std::uint32_t id = 0;
  std::thread worker = StartMachineThread(kernel, [&] { id = kernel.CurrentThreadId(); });
  worker.join();
  std::unique_lock lock(kernel.mutex());
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, kernel.CurrentThreadId());
  // Each thread gets a nonzero id of its own, and once its scope has ended it is no longer alive.
  EXPECT_FALSE(kernel.ThreadAlive(lock, id));
  EXPECT_TRUE(kernel.ThreadAlive(lock, kernel.CurrentThreadId()));
}

TEST(KernelTest, RunningClockRunsAtItsSpeed) {
  Kernel kernel(ClockMode::kRunning, kStart, 1000);
  Kernel::ThreadScope main(kernel);
  auto before = std::chrono::steady_clock::now();
  kernel.Sleep(2000);  // two virtual seconds: two host milliseconds
  EXPECT_GE(kernel.NowMs(), 2000u);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

TEST(KernelTest, ShutdownEndsEveryWait) {
  Kernel kernel(ClockMode::kDiscrete, kStart, 0);
  Kernel::ThreadScope main(kernel);
  std::thread waiter = StartMachineThread(kernel, [&] {
    std::unique_lock lock(kernel.mutex());
    // With nullopt there is no deadline and the condition is never true, so only Shutdown ends
    // this wait, and WaitUntil then gives false.
    EXPECT_FALSE(kernel.WaitUntil(
        lock, [] { return false; }, std::nullopt));
  });
  kernel.Shutdown();
  waiter.join();
}

}  // namespace
}  // namespace plat::standin
