// Thread stress: the library's timer thread ticking on a fast clock (space checks, cpc.ini
// re-read, schedule checks) while this thread creates, deletes and discards checkpoints, and a
// second process does the same on the same machine under the same mutexes and drive locks.
// Run under ThreadSanitizer by scripts/test --tsan. Afterwards a fresh reading of the catalogue
// lists the engine's current checkpoint with its header, and no half-done folder is left.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "frame/lifecycle/get_checkpoints.h"
#include "frame/lifecycle/shutdown.h"
#include "tests/cfx/catalogue_fixture.h"
#include "tests/cfx/stress_rounds.h"

extern char** environ;

namespace cfx {
namespace {

/// The default machine on a running clock, 600 machine seconds a host second: the timer
/// ticks every machine second.
std::string FastMachineIni() {
  std::string ini(tolvane::test::kDefaultMachineIni);
  ini.replace(ini.find("speed=0"), 7, "speed=600");
  return ini;
}

TEST(ThreadStressTest, TimerThreadAndTwoProcessesChangeTheCheckpointsTogether) {
  CatalogueSetup setup(FastMachineIni());
  for (const char drive : {'C', 'D'}) {
    for (int number = 5; number <= 7; ++number) {
      setup.WriteCheckpoint(Format("%c:\\VNTL\\CPS\\%06X", drive, static_cast<unsigned>(number)),
                            HeaderNow("Old"), number - 1);
    }
  }
  setup.Start();
  CFX_GetCheckpoints(setup.state);  // starts the timer thread

  const std::string folder = setup.machine.folder();
  std::string rounds = "6";
  char* argv[] = {const_cast<char*>(TOLVANE_STRESS_HELPER), const_cast<char*>(folder.c_str()),
                  rounds.data(), nullptr};
  pid_t second = 0;
  ASSERT_EQ(::posix_spawn(&second, TOLVANE_STRESS_HELPER, nullptr, nullptr, argv, environ), 0);

  EXPECT_EQ(stress::RunRounds(setup.state, 6, "First"), 0);

  int status = 0;
  while (::waitpid(second, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  CFX_Terminate(setup.state);

  // A fresh reading finishes what is half done and lists the current checkpoint.
  LibraryState fresh(setup.machine.machine());
  fresh.monitor.timerStop = true;
  ASSERT_EQ(CFX_Initialize(fresh, plat::HWnd::kNone), 0);
  CFX_GetCheckpoints(fresh);
  const CheckpointRecord* current = FindCheckpoint(fresh, fresh.frame.currentCheckpoint);
  ASSERT_NE(current, nullptr) << "current " << fresh.frame.currentCheckpoint;
  EXPECT_NE(std::string(current->description).find(" "), std::string::npos) << current->description;
  for (const char* root : {"C:\\VNTL\\CPS", "D:\\VNTL\\CPS"}) {
    for (const std::string& name : setup.Names(root)) {
      EXPECT_FALSE(name.ends_with(".DIS") || name.ends_with(".DEL")) << root << "\\" << name;
    }
  }
}

}  // namespace
}  // namespace cfx
