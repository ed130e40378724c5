/*
 * Tests named machine locks taken through TryMachineLock. A lock is held while its MachineLock
 * object lives, and is refused with kSharingViolation to any other taker. The other taker may be
 * the same thread, another machine thread or another process of the same machine. Each lock is a
 * file under the machine's locks folder, named from an encoded form of the lock name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

TEST(MachineLockTest, TakenOnceInThisProcess) {
  TestMachine m;
  Threads& threads = m->threads();
  // Each held lock lives in this map; erasing its entry destroys the MachineLock and frees the
  // name.
  std::map<std::string, std::unique_ptr<MachineLock>> held;
  const std::string overlong(300, 'x');
  struct Step {
    const char* action;  // "take" or "drop"
    const char* name;
    Error expected;
  } steps[] = {
      {"take", "drive C", err::kSuccess},   {"take", "drive C", err::kSharingViolation},
      {"take", "drive c", err::kSuccess},  // names differ by case
      {"take", "drive D", err::kSuccess},   {"drop", "drive C", err::kSuccess},
      {"take", "drive C", err::kSuccess},   {"take", "drive C", err::kSharingViolation},
      {"take", "", err::kInvalidParameter}, {"take", overlong.c_str(), err::kInvalidParameter},
  };
  // Steps run in order. A second take of "drive C" fails while the first is held, and after the
  // drop the name can be taken again. An empty name and a 300-character name give
  // kInvalidParameter.
  for (const Step& step : steps) {
    if (std::string_view(step.action) == "drop") {
      held.erase(step.name);
      continue;
    }
    std::unique_ptr<MachineLock> lock;
    EXPECT_EQ(threads.TryMachineLock(step.name, lock), step.expected) << step.name;
    // On failure, the out-parameter stays null.
    EXPECT_EQ(lock != nullptr, step.expected == err::kSuccess) << step.name;
    if (lock) held[step.name] = std::move(lock);
  }
}

TEST(MachineLockTest, AnotherThreadIsHeldOffToo) {
  TestMachine m;
  std::unique_ptr<MachineLock> lock;
  ASSERT_EQ(m->threads().TryMachineLock("engine", lock), err::kSuccess);
  std::unique_ptr<Thread> thread;
  ASSERT_EQ(m->threads().CreateThread(
                [&] {
                  std::unique_ptr<MachineLock> second;
                  // The thread's exit code is the Error its own attempt returned, which is read
                  // back through ExitCode.
                  return m->threads().TryMachineLock("engine", second);
                },
                "lock", thread),
            err::kSuccess);
  thread->Wait(kInfinite);
  EXPECT_EQ(thread->ExitCode(), err::kSharingViolation);
}

TEST(MachineLockTest, AnyNameStaysInTheLocksFolder) {
  TestMachine m;
  std::unique_ptr<MachineLock> lock;
  // A name with ../ parts is encoded, with dots and slashes percent-encoded, into one file under
  // locks, so nothing is created outside the machine's folder.
  ASSERT_EQ(m->threads().TryMachineLock("../../escape/x", lock), err::kSuccess);
  namespace fs = std::filesystem;
  const fs::path locks = fs::path(m.folder()) / "locks";
  EXPECT_TRUE(fs::exists(locks / "%2E%2E%2F%2E%2E%2Fescape%2Fx.lock"));
  EXPECT_FALSE(fs::exists(fs::path(m.folder()).parent_path() / "escape"));
  std::unique_ptr<MachineLock> second;
  // The encoded name still refers to the same lock.
  EXPECT_EQ(m->threads().TryMachineLock("../../escape/x", second), err::kSharingViolation);
}

// Runs the helper program as a second process of the machine; the code its lock attempt got.
Error TryInAnotherProcess(const TestMachine& m, const std::string& name) {
  const std::string result = m.folder() + "/helper-result";
  // The helper writes its code into result; the old file is removed first so a stale result cannot
  // be read.
  std::remove(result.c_str());
  for (const std::string& argument : {m.folder(), name}) {
    // Each argument is wrapped in single quotes for the shell, and a quote inside one would break
    // that.
    if (argument.find('\'') != std::string::npos) ADD_FAILURE() << "cannot quote " << argument;
  }
  const std::string command = std::string("'") + TOLVANE_MACHINE_LOCK_HELPER + "' '" + m.folder() +
                              "' '" + name + "' '" + result + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  // The code stays at 0xFFFF'FFFF when the helper leaves no readable number.
  Error code = 0xFFFF'FFFF;
  std::ifstream(result) >> code;
  return code;
}

TEST(MachineLockTest, SharedWithTheMachinesOtherProcesses) {
  TestMachine m;
  std::unique_ptr<MachineLock> lock;
  ASSERT_EQ(m->threads().TryMachineLock("drive C", lock), err::kSuccess);
  EXPECT_EQ(TryInAnotherProcess(m, "drive C"), err::kSharingViolation);
  lock.reset();
  // The other process takes it and ends without releasing it: its end releases it.
  EXPECT_EQ(TryInAnotherProcess(m, "drive C"), err::kSuccess);
  // Once the helper process has ended, this process can take the lock again.
  EXPECT_EQ(m->threads().TryMachineLock("drive C", lock), err::kSuccess);
}

}  // namespace
}  // namespace plat::standin
