#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

class ThreadTest : public ::testing::Test {
 protected:
  std::unique_ptr<Thread> Start(std::function<std::uint32_t()> body) {
    std::unique_ptr<Thread> thread;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(m->threads().CreateThread(std::move(body), "thread test", thread), err::kSuccess);
    return thread;
  }

  std::uint32_t Tick() { return m->clock().GetTickCount(); }

  TestMachine m;
};

TEST_F(ThreadTest, ReportsStillActiveUntilItEndsThenItsExitCode) {
  std::uint32_t idInside = 0;
  auto thread = Start([&] {
    idInside = m->threads().GetCurrentThreadId();
    m->threads().Sleep(100);
    return 7u;
  });
  EXPECT_NE(thread->Id(), m->threads().GetCurrentThreadId());
  EXPECT_EQ(thread->ExitCode(), kStillActive);
  EXPECT_EQ(thread->Wait(0), WaitResult::kTimeout);
  EXPECT_EQ(thread->Wait(40), WaitResult::kTimeout);
  // Wait(0) leaves the clock at 0 and the 40 ms timeout alone brings it to 40; the infinite wait
  // then runs on to the end of the thread's 100 ms sleep.
  EXPECT_EQ(Tick(), 40u);
  EXPECT_EQ(thread->ExitCode(), kStillActive);
  EXPECT_EQ(thread->Wait(kInfinite), WaitResult::kObject0);
  EXPECT_EQ(Tick(), 100u);
  EXPECT_EQ(thread->ExitCode(), 7u);
  EXPECT_EQ(idInside, thread->Id());
  EXPECT_EQ(thread->Wait(0), WaitResult::kObject0) << "an ended thread stays signalled";
}

// The clock must not move between CreateThread and the thread's first wait: a thread that
// sleeps 10 ms ends before a sleep of 50 ms started right after it.
TEST_F(ThreadTest, TheClockKnowsAThreadBeforeItRuns) {
  for (int i = 0; i < 20; ++i) {
    auto thread = Start([&] {
      m->threads().Sleep(10);
      return 1u;
    });
    const std::uint32_t start = Tick();
    m->threads().Sleep(50);
    EXPECT_EQ(thread->ExitCode(), 1u) << "round " << i;
    // The thread ending at 10 ms neither cuts short nor stretches the main thread's 50 ms sleep.
    EXPECT_EQ(Tick() - start, 50u);
  }
}

TEST_F(ThreadTest, DroppingTheHandleLeavesTheThreadRunning) {
  std::atomic<bool> done{false};
  Start([&] {
    m->threads().Sleep(500);
    done = true;
    return 0u;
  });
  m->threads().Sleep(1000);
  EXPECT_TRUE(done);
}

TEST_F(ThreadTest, ThreadsStartThreads) {
  auto outer = Start([&] {
    auto inner = Start([&] {
      m->threads().Sleep(300);
      return 41u;
    });
    inner->Wait(kInfinite);
    return inner->ExitCode() + 1;
  });
  EXPECT_EQ(outer->Wait(kInfinite), WaitResult::kObject0);
  EXPECT_EQ(outer->ExitCode(), 42u);
  // The outer thread's infinite wait on the inner one lets the inner 300 ms sleep run the shared
  // clock to 300.
  EXPECT_EQ(Tick(), 300u);
}

TEST_F(ThreadTest, ClosingTheMachineEndsWaitsAndJoinsEveryThread) {
  std::atomic<int> ended{0};
  Threads& threads = m->threads();  // the threads may run while the test machine closes
  for (int i = 0; i < 3; ++i) {
    Start([&] {
      threads.Sleep(kInfinite);
      ++ended;
      return 0u;
    });
  }
  m.Close();
  // All three infinite sleeps returned and ran on, so Close ended their waits and returned only
  // after each thread had finished.
  EXPECT_EQ(ended, 3);
}

TEST_F(ThreadTest, EmptyProcedureIsRefused) {
  std::unique_ptr<Thread> thread;
  EXPECT_EQ(m->threads().CreateThread(nullptr, "none", thread), err::kInvalidParameter);
  EXPECT_EQ(thread, nullptr);
}

}  // namespace
}  // namespace plat::standin
