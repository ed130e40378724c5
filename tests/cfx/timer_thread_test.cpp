// The library's timer thread: started once through the machine, the engine told first, a tick
// a second that reads a changed cpc.ini (the schedule too, unless it is being set), a timer
// that can be killed, and shut-down that leaves no thread behind.
#include "monitor/timer_thread.h"

#include <gtest/gtest.h>

#include "cfx.h"
#include "frame/config_store.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/lifecycle/shutdown.h"
#include "frame/process_state.h"
#include "monitor/schedule.h"
#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

class TimerThreadTest : public CatalogueTest {
 protected:
  TimerThreadTest() {
    Start();
    threadsBefore = machine->faults().Count("CreateThread");  // start-up runs a program
    CFX_GetCheckpoints(state);
    Wait(1);  // the clock moves only once the new thread waits in its loop
  }

  /// Lets `ms` pass on the machine's clock while this thread waits.
  void Wait(std::uint32_t ms) { machine->threads().Sleep(ms); }

  std::uint64_t threadsBefore = 0;

  std::uint32_t MinFreeC() { return state.drives.driveLimits[2].minFree.load(); }

  /// A front end writes minFree_C itself and tells the library.
  void FrontEndSetsMinFreeC(const char* megabytes) {
    machine.SetIni("minFree_C", megabytes);
    CFX_CpcIniChanged(state);
  }
};

TEST_F(TimerThreadTest, TheEngineIsToldOnceAndEachTickReadsAChangedIni) {
  EXPECT_EQ(MachineLog("engine.log"), (Lines{"CPC_Identify", "CPC_CleanUpSegFiles"}));
  FrontEndSetsMinFreeC("50");
  EXPECT_EQ(MinFreeC(), 20480u);  // no tick yet

  Wait(1000);
  EXPECT_EQ(MinFreeC(), 51200u);
  EXPECT_EQ(state.frame.iniChanged, 0);

  machine.SetIni("minFree_C", "60");  // not told: nothing is read
  Wait(3000);
  EXPECT_EQ(MinFreeC(), 51200u);
  CFX_WriteIniString(state, kIniSection, "keepDays", "3");  // any write of the library tells
  Wait(1000);
  EXPECT_EQ(MinFreeC(), 61440u);
  EXPECT_EQ(MachineLog("engine.log").size(), 2u);
}

TEST_F(TimerThreadTest, WhileTheScheduleIsWrittenTheLimitsAreReadAndTheFlagStays) {
  state.monitor.scheduleBeingSet = true;
  machine.SetIni("scheduleTimes", "0800");
  FrontEndSetsMinFreeC("50");
  Wait(1000);
  EXPECT_EQ(MinFreeC(), 51200u);
  EXPECT_EQ(state.frame.iniChanged, 1);
  EXPECT_EQ(CFX_GetSchedule(state)->count, 0);
  state.monitor.scheduleBeingSet = false;
  Wait(1000);
  EXPECT_EQ(state.frame.iniChanged, 0);
  EXPECT_EQ(CFX_GetSchedule(state)->count, 1);
}

TEST_F(TimerThreadTest, AKilledTimerTicksNoMoreAndTheThreadStillEnds) {
  EXPECT_TRUE(KillLibraryTimer(state));
  EXPECT_FALSE(KillLibraryTimer(state));
  FrontEndSetsMinFreeC("50");
  Wait(5000);
  EXPECT_EQ(MinFreeC(), 20480u);
  EXPECT_EQ(CFX_Terminate(state), 0);
  EXPECT_EQ(state.monitor.timerThread, nullptr);
}

TEST_F(TimerThreadTest, ShutDownStopsTheThreadForGood) {
  EXPECT_EQ(CFX_Terminate(state), 0);
  EXPECT_EQ(state.monitor.timerThread, nullptr);
  EXPECT_EQ(state.monitor.timerId, 0u);
  FrontEndSetsMinFreeC("50");
  Wait(5000);
  EXPECT_EQ(MinFreeC(), 20480u);

  CFX_GetCheckpoints(state);  // nothing further starts after shut-down
  Wait(1);
  EXPECT_EQ(machine->faults().Count("CreateThread"), threadsBefore + 1);
  EXPECT_EQ(MachineLog("engine.log").size(), 2u);
}

TEST(TimerThreadStartTest, ATimerKilledBeforeItsThreadSetItNeverStarts) {
  // Killed right after the first reading, before the new thread got to its timer (or just
  // after): no tick comes, whenever the thread gets there.
  for (int process = 0; process < 5; ++process) {
    CatalogueSetup setup;
    setup.Start();
    ScopedProcessState scope(setup.state);
    ::CFX_GetCheckpoints();
    EXPECT_EQ(::CFX_KillTimer(), 1);
    setup.machine.SetIni("minFree_C", "50");
    ::CFX_CpcIniChanged();
    setup.machine->threads().Sleep(5000);
    EXPECT_EQ(setup.state.drives.driveLimits[2].minFree.load(), 20480u) << process;
    EXPECT_EQ(::CFX_KillTimer(), 0);
  }
}

TEST(TimerThreadStartTest, AThreadThatCannotBeStartedIsTriedAgainAtTheNextCall) {
  CatalogueSetup setup;
  setup.Start();
  const std::uint64_t threads = setup.machine->faults().Count("CreateThread");
  setup.machine.Fail("CreateThread", "", 8);
  CFX_GetCheckpoints(setup.state);
  EXPECT_EQ(setup.state.monitor.timerThread, nullptr);
  CFX_GetCheckpoints(setup.state);
  EXPECT_NE(setup.state.monitor.timerThread, nullptr);
  setup.machine->threads().Sleep(1);
  EXPECT_EQ(setup.machine->faults().Count("CreateThread"), threads + 2);
  EXPECT_EQ(setup.MachineLog("engine.log"), (Lines{"CPC_Identify", "CPC_CleanUpSegFiles"}));
}

TEST(TimerThreadStartTest, DestroyingTheStateEndsItsThread) {
  CatalogueSetup setup;
  for (int process = 0; process < 3; ++process) {
    LibraryState state(setup.machine.machine());
    ASSERT_EQ(CFX_Initialize(state, plat::HWnd::kNone), 0);
    CFX_GetCheckpoints(state);
    setup.machine->threads().Sleep(1500);  // a tick or two
  }
  EXPECT_EQ(setup.MachineLog("engine.log").size(), 6u);
}

}  // namespace
}  // namespace cfx
