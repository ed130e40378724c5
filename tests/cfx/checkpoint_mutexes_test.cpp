/*
 * Checks the three checkpoint mutexes through their get and release exports, running each test for
 * all three through the kMutexes table. A get returns 1 when the caller ends up owning the mutex,
 * an abandoned one included, and 0 when a zero timeout runs out; a release returns 1 only for the
 * owner. The mutexes come from CreateCheckpointMutexes; before it is called, gets return 1 and
 * releases return 0. Waits by the owner are counted, so each one needs its own release.
 */
#include "frame/checkpoint_mutexes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "cfx.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

struct MutexExports {
  const char* name;
  std::int32_t (*get)(LibraryState&, std::uint32_t);
  std::int32_t (*release)(LibraryState&);
};

constexpr MutexExports kMutexes[] = {
    {"checkpointMutex", CFX_GetChkptMutex, CFX_RelChkptMutex},
    {"deleteCheckpointMutex", CFX_GetDelChkptMutex, CFX_RelDelChkptMutex},
    {"newCheckpointMutex", CFX_GetNewChkptMutex, CFX_RelNewChkptMutex},
};

// hold is created owned by this thread, so the owner thread takes the checkpoint mutex and then
// blocks on hold until this thread releases it; meanwhile a zero-timeout get here returns 0 and a
// release fails. The thread exits with its release result 1, after which this thread can take the
// mutex.
TEST(CheckpointMutexesTest, TimeOutZeroWhileAnotherThreadOwnsTheMutexGivesZero) {
  for (const MutexExports& m : kMutexes) {
    TestMachine machine;
    LibraryState state(machine.machine());
    CreateCheckpointMutexes(state);
    plat::Threads& threads = machine->threads();
    std::unique_ptr<plat::Mutex> hold;  // keeps the other thread inside until released
    ASSERT_EQ(threads.CreateMutex(true, hold), 0u);
    std::atomic<std::int32_t> taken{-1};
    std::unique_ptr<plat::Thread> owner;
    ASSERT_EQ(threads.CreateThread(
                  [&]() -> std::uint32_t {
                    taken = m.get(state, plat::kInfinite);
                    hold->Wait(plat::kInfinite);
                    hold->Release();
                    return static_cast<std::uint32_t>(m.release(state));
                  },
                  "owner", owner),
              0u);
    threads.Sleep(10);  // the other thread runs until it waits for `hold`

    EXPECT_EQ(taken, 1) << m.name;
    EXPECT_EQ(m.get(state, 0), 0) << m.name;
    EXPECT_EQ(m.release(state), 0) << m.name;  // not the owner
    hold->Release();
    owner->Wait(plat::kInfinite);
    EXPECT_EQ(owner->ExitCode(), 1u) << m.name;
    EXPECT_EQ(m.get(state, 0), 1) << m.name;
    EXPECT_EQ(m.release(state), 1) << m.name;
  }
}

// The thread exits still owning the mutex; the next get finds it abandoned, returns 1 and leaves
// this thread as owner, so exactly one release succeeds.
TEST(CheckpointMutexesTest, AnAbandonedMutexCountsAsOwned) {
  TestMachine machine;
  LibraryState state(machine.machine());
  CreateCheckpointMutexes(state);
  std::unique_ptr<plat::Thread> quitter;
  ASSERT_EQ(machine->threads().CreateThread(
                [&]() -> std::uint32_t {
                  return static_cast<std::uint32_t>(CFX_GetDelChkptMutex(state, 0));
                },
                "quitter", quitter),
            0u);
  quitter->Wait(plat::kInfinite);
  EXPECT_EQ(quitter->ExitCode(), 1u);
  EXPECT_EQ(CFX_GetDelChkptMutex(state, 0), 1);
  EXPECT_EQ(CFX_RelDelChkptMutex(state), 1);
  EXPECT_EQ(CFX_RelDelChkptMutex(state), 0);
}

// Two gets by the same thread need two releases, and a third release fails.
TEST(CheckpointMutexesTest, WaitsCountAndReleasesUncount) {
  TestMachine machine;
  LibraryState state(machine.machine());
  ExportScope scope(state);
  CreateCheckpointMutexes(state);
  EXPECT_EQ(::CFX_GetChkptMutex(plat::kInfinite), 1);
  EXPECT_EQ(::CFX_GetChkptMutex(0), 1);
  EXPECT_EQ(::CFX_RelChkptMutex(), 1);
  EXPECT_EQ(::CFX_RelChkptMutex(), 1);
  EXPECT_EQ(::CFX_RelChkptMutex(), 0);
}

TEST(CheckpointMutexesTest, WithoutStartUpWaitsFailAsOwnedAndReleasesFail) {
  TestMachine machine;
  LibraryState state(machine.machine());
  for (const MutexExports& m : kMutexes) {
    EXPECT_EQ(m.get(state, 0), 1) << m.name;
    EXPECT_EQ(m.release(state), 0) << m.name;
  }
}

}  // namespace
}  // namespace cfx
