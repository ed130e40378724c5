/*
 * Tests machine mutexes created through CreateMutex. It covers ownership by one thread with a
 * count, timed waits on the discrete clock and waking a waiter on release. It also covers
 * abandonment when an owning thread ends, and waits during a handle's destruction or the machine's
 * close. MutexTest holds a TestMachine and helpers that run machine threads and return their exit
 * codes. Code turns a WaitResult into a number so it can be passed out of a thread. A death test
 * builds a Kernel directly to show that a deadlock on the discrete clock ends the process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/standin/machine_mutex.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

std::uint32_t Code(WaitResult result) {
  return static_cast<std::uint32_t>(result);
}

class MutexTest : public ::testing::Test {
 protected:
  std::unique_ptr<Mutex> NewMutex(bool initialOwner = false) {
    std::unique_ptr<Mutex> mutex;
    EXPECT_EQ(m->threads().CreateMutex(initialOwner, mutex), err::kSuccess);
    return mutex;
  }

  // Starts a machine thread running body; the caller joins it with Wait.
  std::unique_ptr<Thread> Start(std::function<std::uint32_t()> body) {
    std::unique_ptr<Thread> thread;
    EXPECT_EQ(m->threads().CreateThread(std::move(body), "mutex test", thread), err::kSuccess);
    return thread;
  }

  // Runs `body` on another thread of the machine to its end; its exit code.
  std::uint32_t OnOtherThread(std::function<std::uint32_t()> body) {
    auto thread = Start(std::move(body));
    EXPECT_EQ(thread->Wait(kInfinite), WaitResult::kObject0);
    return thread->ExitCode();
  }

  std::uint32_t Tick() { return m->clock().GetTickCount(); }

  TestMachine m;
};

TEST_F(MutexTest, TimedWaitTimesOutOnTheMachinesClock) {
  auto mutex = NewMutex(true);
  // The main thread owns the mutex, so each wait on the other thread times out. On the discrete
  // clock, the wait lasts exactly its timeout in ticks.
  for (std::uint32_t timeout : {0u, 1u, 300u, 60'000u}) {
    std::uint32_t waited = 0;
    EXPECT_EQ(OnOtherThread([&] {
                const std::uint32_t start = Tick();
                const WaitResult result = mutex->Wait(timeout);
                waited = Tick() - start;
                return Code(result);
              }),
              Code(WaitResult::kTimeout))
        << timeout;
    EXPECT_EQ(waited, timeout);
  }
  // The timeouts add up to 0 + 1 + 300 + 60,000 = 60,301 ticks.
  EXPECT_EQ(Tick(), 60'301u);
}

TEST_F(MutexTest, OwnedByOneThreadAndRecursive) {
  auto mutex = NewMutex();
  auto tryOnOtherThread = [&] {
    return OnOtherThread([&] {
      const WaitResult result = mutex->Wait(0);
      if (result == WaitResult::kObject0) {
        EXPECT_TRUE(mutex->Release());
      }
      return Code(result);
    });
  };
  // An unowned mutex cannot be released.
  EXPECT_FALSE(mutex->Release()) << "nobody owns it";
  EXPECT_EQ(mutex->Wait(0), WaitResult::kObject0);
  EXPECT_EQ(mutex->Wait(kInfinite), WaitResult::kObject0) << "the owner takes it again";
  EXPECT_EQ(mutex->Wait(500), WaitResult::kObject0);
  EXPECT_EQ(Tick(), 0u) << "the owner never waits";
  // The other thread's zero-timeout attempt fails while the main thread holds the mutex three
  // times.
  EXPECT_EQ(tryOnOtherThread(), Code(WaitResult::kTimeout));
  EXPECT_EQ(OnOtherThread([&] { return mutex->Release() ? 1u : 0u; }), 0u)
      << "a thread that does not own it cannot release it";
  EXPECT_TRUE(mutex->Release());
  // Two of the three holds are now released; one remains.
  EXPECT_TRUE(mutex->Release());
  EXPECT_EQ(tryOnOtherThread(), Code(WaitResult::kTimeout)) << "still held once";
  EXPECT_TRUE(mutex->Release());
  EXPECT_FALSE(mutex->Release()) << "released as often as taken";
  // Once it is fully released, the other thread takes it and releases it inside the lambda.
  EXPECT_EQ(tryOnOtherThread(), Code(WaitResult::kObject0));
}

TEST_F(MutexTest, InitialOwnerIsTheCreatingThread) {
  auto mutex = NewMutex(true);
  EXPECT_EQ(OnOtherThread([&] { return Code(mutex->Wait(0)); }), Code(WaitResult::kTimeout));
  // Created owned by the main thread, the mutex has a count of one, so a single Release frees it.
  EXPECT_TRUE(mutex->Release());
  EXPECT_FALSE(mutex->Release());
}

TEST_F(MutexTest, ReleaseWakesAWaiterWhichThenOwnsIt) {
  auto mutex = NewMutex(true);
  std::uint32_t gotAt = 0;
  auto waiter = Start([&] {
    const WaitResult result = mutex->Wait(kInfinite);
    gotAt = Tick();
    const bool released = mutex->Release();
    // The waiter returns 99 if it could not release the mutex after its wait.
    return released ? Code(result) : 99u;
  });
  m->threads().Sleep(100);
  // At tick 100, the waiter is still blocked and its thread has not ended.
  EXPECT_EQ(waiter->ExitCode(), kStillActive);
  EXPECT_TRUE(mutex->Release());
  EXPECT_EQ(waiter->Wait(kInfinite), WaitResult::kObject0);
  EXPECT_EQ(waiter->ExitCode(), Code(WaitResult::kObject0));
  // The waiter took the mutex at the tick of the release.
  EXPECT_EQ(gotAt, 100u);
}

TEST_F(MutexTest, OwnerThatEndsAbandonsItOnce) {
  struct Case {
    const char* what;
    std::function<std::uint32_t(Mutex&)> owner;  // runs on a thread that ends owning it
    bool waitDuringOwnership;                    // the main thread already waits as it ends
  } cases[] = {
      {"ends while another thread waits",
       [this](Mutex& mutex) {
         // In this case the owner holds the mutex while the main thread starts waiting, and ends
         // 100 ticks later.
         mutex.Wait(kInfinite);
         m->threads().Sleep(100);
         return 0u;
       },
       true},
      {"ends before the wait",
       [](Mutex& mutex) {
         mutex.Wait(0);
         return 0u;
       },
       false},
      {"ends holding it three times",
       [](Mutex& mutex) {
         // The owner ends with a count of three.
         for (int i = 0; i < 3; ++i) mutex.Wait(0);
         return 0u;
       },
       false},
  };
  for (const Case& c : cases) {
    auto mutex = NewMutex();
    auto owner = Start([&] { return c.owner(*mutex); });
    if (c.waitDuringOwnership) {
      // Ten ticks let the owner take the mutex before the main thread waits.
      m->threads().Sleep(10);
      EXPECT_EQ(owner->ExitCode(), kStillActive) << c.what;
    } else {
      owner->Wait(kInfinite);
    }
    // The first thread to acquire after the owner ends gets kAbandoned and becomes the owner.
    EXPECT_EQ(mutex->Wait(kInfinite), WaitResult::kAbandoned) << c.what;
    EXPECT_EQ(OnOtherThread([&] { return Code(mutex->Wait(0)); }), Code(WaitResult::kTimeout))
        << c.what << ": the waiter owns it now";
    EXPECT_TRUE(mutex->Release()) << c.what;
    // Abandonment leaves the new owner with a single hold, whatever the old owner's count was.
    EXPECT_FALSE(mutex->Release()) << c.what << ": the old count is gone";
    EXPECT_EQ(mutex->Wait(0), WaitResult::kObject0) << c.what << ": reported once";
    EXPECT_TRUE(mutex->Release());
    // The owner is joined before the next case.
    owner->Wait(kInfinite);
  }
}

TEST_F(MutexTest, MutexCreatedOwnedByAThreadThatEndsIsAbandoned) {
  std::unique_ptr<Mutex> mutex;
  OnOtherThread([&] {
    EXPECT_EQ(m->threads().CreateMutex(true, mutex), err::kSuccess);
    return 0u;
  });
  // The creating thread ended as owner, so the first wait finds the mutex abandoned.
  EXPECT_EQ(mutex->Wait(0), WaitResult::kAbandoned);
}

TEST_F(MutexTest, ClosingTheHandleLeavesAWaitInProgressSound) {
  auto mutex = NewMutex(true);
  // The waiter uses a raw pointer so that the handle can be destroyed during its wait.
  Mutex* raw = mutex.get();
  auto waiter = Start([raw] { return Code(raw->Wait(1000)); });
  m->threads().Sleep(10);  // the waiter is in its wait
  mutex.reset();
  EXPECT_EQ(waiter->Wait(kInfinite), WaitResult::kObject0);
  // The main thread still owned the mutex, so the wait ended by its timeout.
  EXPECT_EQ(waiter->ExitCode(), Code(WaitResult::kTimeout));
}

TEST_F(MutexTest, WaitFailsWhenTheMachineCloses) {
  auto mutex = NewMutex(true);
  std::uint32_t result = 0;
  auto waiter = Start([&] {
    result = Code(mutex->Wait(kInfinite));
    return 0u;
  });
  m.Close();  // joins the waiter
  // Closing the machine ends the infinite wait with kFailed.
  EXPECT_EQ(result, Code(WaitResult::kFailed));
}

// Two threads each waiting for ever for the other's mutex: the discrete clock cannot move, so
// the process ends with a message instead of hanging.
TEST(MutexDeathTest, DeadlockOnTheDiscreteClockEndsTheProcessWithAMessage) {
  // The threadsafe style runs the death statement in a freshly started process, which suits a
  // statement that creates a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Kernel kernel(ClockMode::kDiscrete, 125'000'000'000'000'000ULL, 0);
        Kernel::ThreadScope main(kernel);
        auto table = MakeMutexTable(kernel);
        auto mine = MakeMutex(table, true);
        auto theirs = MakeMutex(table, false);
        const std::uint32_t id = kernel.ReserveThread();
        std::thread other([&] {
          // The reserved id registers this std::thread with the kernel, so it can wait on its
          // mutexes.
          Kernel::ThreadScope scope(kernel, id, true);
          // The other thread takes theirs and then waits for mine, which the main thread owns from
          // creation. After a ten-tick sleep, the main thread waits for theirs, so each thread
          // waits on the other and the discrete clock has no deadline to move to.
          theirs->Wait(kInfinite);
          mine->Wait(kInfinite);
        });
        kernel.Sleep(10);
        theirs->Wait(kInfinite);
        other.join();
      },
      "deadlock on the discrete clock");
}

}  // namespace
}  // namespace plat::standin
