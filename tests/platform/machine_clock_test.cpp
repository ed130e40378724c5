/*
 * Tests the machine's clock in its three modes. In discrete mode, time moves only as machine
 * threads wait. In running mode, it runs at a configured speed from a configured start. In host
 * mode, it follows the host's own clock. Each test opens a TestMachine from an ini text, or the
 * default one, and reads the clock as tick counts, SystemTime fields and FileTime values. Whole
 * readings, or prefixes of them for clocks that keep moving, are compared as strings. Later tests
 * set the clock and check that tick counts and sleeps do not follow such jumps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/front_end.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// Formats a time such as 1999-11-10 14:05:01.500; the 64-byte buffer is wider than any 16-bit
// field values can fill.
std::string Text(const SystemTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.milliseconds);
  return text;
}

// A main-thread Sleep of 1500 moves the discrete clock by exactly 1500 ticks, so the system time
// reads 14:05:01.500.
TEST(MachineClockTest, DiscreteClockStartsAtItsKeyAndMovesOnlyByWaits) {
  TestMachine m;  // 1999-11-10 14:05:00, UTC, discrete
  Clock& clock = m->clock();
  EXPECT_EQ(m->kernel().mode(), ClockMode::kDiscrete);
  EXPECT_EQ(clock.GetTickCount(), 0u);
  EXPECT_EQ(Text(clock.GetLocalTime()), "1999-11-10 14:05:00.000");
  // dayOfWeek counts from Sunday as 0, so 3 is the Wednesday 10 November 1999.
  EXPECT_EQ(clock.GetLocalTime().dayOfWeek, 3);
  m->threads().Sleep(1500);
  EXPECT_EQ(clock.GetTickCount(), 1500u);
  EXPECT_EQ(Text(clock.GetSystemTime()), "1999-11-10 14:05:01.500");
  FileTime now = clock.GetSystemTimeAsFileTime();
  // The first constant is the FileTime of the clock key's start; 1500 ms adds 1500 × 10,000, as a
  // FileTime counts 10,000 units per millisecond.
  EXPECT_EQ(now, 125'867'163'000'000'000ULL + 1500 * 10'000ULL);
}

// Two machine threads sleep 500 and 1000 ticks; the earlier deadline finishes first, and each
// reads a tick equal to its own sleep.
TEST(MachineClockTest, SleepersFinishInDeadlineOrderInNoHostTime) {
  TestMachine m;
  std::mutex finishedMutex;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> finished;  // sleep, tick at its end
  auto sleeper = [&](std::uint32_t ms) {
    // ms is captured by value because the outer lambda's parameter is gone once sleeper returns;
    // everything else is shared by reference.
    return [&, ms] {
      m->threads().Sleep(ms);
      // finishedMutex guards finished, which both threads append to.
      std::lock_guard guard(finishedMutex);
      finished.emplace_back(ms, m->clock().GetTickCount());
      return 0u;
    };
  };
  const auto hostStart = std::chrono::steady_clock::now();
  std::unique_ptr<Thread> slow;
  std::unique_ptr<Thread> fast;
  ASSERT_EQ(m->threads().CreateThread(sleeper(1000), "slow", slow), err::kSuccess);
  ASSERT_EQ(m->threads().CreateThread(sleeper(500), "fast", fast), err::kSuccess);
  // Once both waits return, the clock stands at 1000, the later deadline.
  EXPECT_EQ(slow->Wait(kInfinite), WaitResult::kObject0);
  EXPECT_EQ(fast->Wait(kInfinite), WaitResult::kObject0);
  using Finished = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(finished, (Finished{{500, 500}, {1000, 1000}}));
  // A whole machine day passes in far less host time.
  m->threads().Sleep(24 * 3600 * 1000);
  // From 14:05:00, the clock has moved 1000 ticks for the slow sleeper plus the 86,400,000-tick
  // sleep, which gives the next day at 14:05:01.000.
  EXPECT_EQ(Text(m->clock().GetLocalTime()), "1999-11-11 14:05:01.000");
  // The one-minute bound on host time shows that the day-long sleep did not run in real time.
  EXPECT_LT(std::chrono::steady_clock::now() - hostStart, std::chrono::minutes(1));
}

// The clock key is local time in the CET zone, and speed=1000 makes it a running clock.
TEST(MachineClockTest, RunningClockStartsAtItsKeyAndRunsAtItsSpeed) {
  TestMachine m(
      "[system]\nclock=2000-01-01 00:00:00\nspeed=1000\ntimezone=CET-1CEST,M3.5.0,M10.5.0/3\n");
  EXPECT_EQ(m->kernel().mode(), ClockMode::kRunning);
  Clock& clock = m->clock();
  // A thousand machine seconds per host second: the first reading is within the first
  // minutes of the year, and a 2-second sleep costs 2 host milliseconds.
  const std::uint32_t before = clock.GetTickCount();
  m->threads().Sleep(2000);
  // The check uses GE rather than EQ because a running clock also moves with host time between the
  // two readings.
  EXPECT_GE(clock.GetTickCount() - before, 2000u);
  SystemTime local = clock.GetLocalTime();
  EXPECT_EQ(Text(local).substr(0, 14), "2000-01-01 00:") << Text(local);
  // At least the 2 slept seconds have passed since local midnight.
  EXPECT_GE(local.second + 60 * local.minute, 2);
  // CET is one hour ahead of UTC in winter, so the UTC reading is still in the last hour of 1999.
  EXPECT_EQ(Text(clock.GetSystemTime()).substr(0, 14), "1999-12-31 23:");
}

TEST(MachineClockTest, WithoutAClockKeyTheHostsClockRuns) {
  TestMachine m("[system]\nplatform=98\n[drive C]\ntype=fixed\n");
  EXPECT_EQ(m->kernel().mode(), ClockMode::kHost);
  // FILETIME of the host's UTC time.
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds divided by 100 give FileTime units; these are added to a fixed offset between the
  // starting points of the two clocks.
  const auto host = static_cast<FileTime>(
      116'444'736'000'000'000LL +
      std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100);
  const FileTime machine = m->clock().GetSystemTimeAsFileTime();
  const FileTime minute = 60 * 10'000'000ULL;
  // The difference is taken in whichever order keeps it non-negative; a minute allows for the time
  // between the two readings.
  EXPECT_LT(machine > host ? machine - host : host - machine, minute);
  EXPECT_EQ(m->clock().GetTimeZoneInformation().bias, 0) << "no timezone key: UTC";
}

// m.Close frees this process's one machine, so OpenMachine can open the same folder. A
// RunningClock pairs a start FileTime with a speed, and an empty start keeps the machine's own
// clock key.
TEST(MachineClockTest, AFrontEndCanRunTheClockFasterFromWhereItStartsOrFromAStartGiven) {
  TestMachine m;  // clock=1999-11-10 14:05:00, speed=0
  m.Close();
  std::string error;
  {
    // From the machine's own start, a thousand machine seconds per host second.
    auto machine = front_end::OpenMachine(m.folder(), front_end::RunningClock{{}, 1000}, error);
    ASSERT_NE(machine, nullptr) << error;
    machine->threads().Sleep(2000);
    // Two machine seconds at speed 1000 keep the reading within minute 14:0x of the start.
    EXPECT_EQ(Text(machine->clock().GetLocalTime()).substr(0, 15), "1999-11-10 14:0");
    EXPECT_GE(machine->clock().GetTickCount(), 2000u);
  }
  {
    // The start is noon on 29 February 2000, a leap day. It is given as UTC and read back through
    // GetSystemTime.
    SystemTime start{};
    start.year = 2000;
    start.month = 2;
    start.day = 29;
    start.hour = 12;
    FileTime startUtc = 0;
    ASSERT_TRUE(SystemTimeToFileTime(start, startUtc));
    auto machine = front_end::OpenMachine(m.folder(), front_end::RunningClock{startUtc, 1}, error);
    ASSERT_NE(machine, nullptr) << error;
    // At speed 1, the reading stays in the starting minute over the short run of the test.
    EXPECT_EQ(Text(machine->clock().GetSystemTime()).substr(0, 14), "2000-02-29 12:");
  }
  for (const double speed : {0.0, -1.0, 2e6}) {
    EXPECT_EQ(front_end::OpenMachine(m.folder(), front_end::RunningClock{{}, speed}, error),
              nullptr);
    EXPECT_EQ(error, "a running clock's speed is above 0 and at most 1000000") << speed;
    // A refused open leaves no machine current.
    EXPECT_FALSE(HasCurrentMachine());
  }
  // Reopen opens the folder again through the TestMachine.
  m.Reopen();
}

// dayOfWeek is left unassigned, so the setters are given dates without a weekday.
SystemTime Time(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  SystemTime time;
  time.year = static_cast<std::uint16_t>(year);
  time.month = static_cast<std::uint16_t>(month);
  time.day = static_cast<std::uint16_t>(day);
  time.hour = static_cast<std::uint16_t>(hour);
  time.minute = static_cast<std::uint16_t>(minute);
  time.second = static_cast<std::uint16_t>(second);
  time.milliseconds = static_cast<std::uint16_t>(ms);
  return time;
}

TEST(MachineClockTest, EveryClockCanBeSetAndItsTickCountGoesOn) {
  // There is one ini per mode: discrete, running at 1000, and host, which is chosen by having no
  // clock key.
  const char* const machines[] = {
      "[system]\nclock=1999-11-10 14:05:00\nspeed=0\n",
      "[system]\nclock=1999-11-10 14:05:00\nspeed=1000\n",
      "[system]\nplatform=98\n",
  };
  for (const char* ini : machines) {
    TestMachine m(ini);
    Clock& clock = m->clock();
    const std::uint32_t ticks = clock.GetTickCount();
    ASSERT_TRUE(clock.SetSystemTime(Time(1998, 6, 30, 23, 58, 0))) << ini;
    // A minute is ample for the running clocks to read the time set.
    const std::string text = Text(clock.GetSystemTime());
    EXPECT_EQ(text.substr(0, 16), "1998-06-30 23:58") << ini << " " << text;
    EXPECT_EQ(clock.GetSystemTime().dayOfWeek, 2) << ini;  // a Tuesday
    // Fewer than 60,000 ticks elapse across the set, so the tick count went on and did not jump
    // along with the time.
    EXPECT_LT(clock.GetTickCount() - ticks, 60'000u) << ini;

    // An invalid time changes nothing.
    EXPECT_FALSE(clock.SetSystemTime(Time(1998, 13, 1, 0, 0, 0))) << ini;
    // SetLocalTime validates the same way; 1998 is not a leap year.
    EXPECT_FALSE(clock.SetLocalTime(Time(1998, 2, 29, 0, 0, 0))) << ini;
    // Year 1600 is refused as well.
    EXPECT_FALSE(clock.SetSystemTime(Time(1600, 12, 31, 0, 0, 0))) << ini;
    // Only the hour is compared, so the running clocks may have moved on by minutes.
    EXPECT_EQ(Text(clock.GetSystemTime()).substr(0, 13), "1998-06-30 23") << ini;
  }
}

TEST(MachineClockTest, ASleepNeitherEndsNorLengthensWhenTheClockIsSet) {
  TestMachine m;
  std::uint32_t endedAt = 0;
  std::unique_ptr<Thread> sleeper;
  ASSERT_EQ(m->threads().CreateThread(
                [&] {
                  // The sleeper starts its 10,000-tick sleep at tick 0.
                  m->threads().Sleep(10'000);
                  endedAt = m->clock().GetTickCount();
                  return 0u;
                },
                "sleeper", sleeper),
            err::kSuccess);
  m->threads().Sleep(1000);
  // At tick 1000, the clock is set to 13:05:01, an hour behind the 14:05:01 it had reached.
  ASSERT_TRUE(m->clock().SetSystemTime(Time(1999, 11, 10, 13, 5, 1)));  // an hour back
  m->threads().Sleep(5000);
  // At tick 6000, the clock jumps a day ahead.
  ASSERT_TRUE(m->clock().SetSystemTime(Time(1999, 11, 11, 13, 5, 6)));  // a day ahead
  EXPECT_EQ(sleeper->Wait(kInfinite), WaitResult::kObject0);
  // The sleep ended at tick 10,000 despite both jumps, because it is measured on the tick count.
  EXPECT_EQ(endedAt, 10'000u);
  // 13:05:06 plus the 4000 ticks until the sleeper ends gives 13:05:10.
  EXPECT_EQ(Text(m->clock().GetLocalTime()), "1999-11-11 13:05:10.000");
}

TEST(MachineClockTest, LocalTimeIsSetWithTheBiasInForceBeforeTheChange) {
  // Eastern time; 31 October 1999 is the day daylight saving ends, at 2:00 daylight time.
  TestMachine m(
      "[system]\nclock=1999-10-31 00:30:00\nspeed=0\ntimezone=EST5EDT,M4.1.0/2,M10.5.0/2\n");
  Clock& clock = m->clock();
  // At 00:30 daylight time, the bias is four hours.
  ASSERT_TRUE(clock.SetLocalTime(Time(1999, 10, 31, 3, 0, 0)));
  // Converted with the daylight bias of 00:30: 7:00 UTC, which is 2:00 standard time.
  EXPECT_EQ(Text(clock.GetSystemTime()), "1999-10-31 07:00:00.000");
  // Daylight time ended at 6:00 UTC, so 7:00 UTC now reads as 2:00 local, an hour short of what
  // was asked.
  EXPECT_EQ(Text(clock.GetLocalTime()), "1999-10-31 02:00:00.000");
  // A second call finds the standard bias in force and sets the time right.
  ASSERT_TRUE(clock.SetLocalTime(Time(1999, 10, 31, 3, 0, 0)));
  // The standard bias of five hours maps 3:00 local to 8:00 UTC.
  EXPECT_EQ(Text(clock.GetLocalTime()), "1999-10-31 03:00:00.000");
  // Within the same bias, an hour back is an hour back.
  ASSERT_TRUE(clock.SetLocalTime(Time(1999, 10, 31, 2, 0, 0)));
  // 2:00 local with the five-hour bias lands back at 7:00 UTC.
  EXPECT_EQ(Text(clock.GetSystemTime()), "1999-10-31 07:00:00.000");
}

// In the ini, speed=0 is valid and gives the discrete clock, although the front end refuses 0 for
// a running clock.
TEST(MachineClockTest, SpeedIsAFiniteRate) {
  struct Case {
    const char* speed;
    bool valid;
  } cases[] = {{"0", true},    {"0.5", true},  {"1000000", true}, {"-1", false},
               {"nan", false}, {"inf", false}, {"1e300", false},  {"fast", false}};
  for (const Case& c : cases) {
    std::string error;
    auto config = MachineConfig::Parse(
        std::string("[system]\nclock=1999-11-10 14:05:00\nspeed=") + c.speed + "\n", error);
    // Parse returns an empty optional on a bad value and fills error with the key and value it
    // refused.
    EXPECT_EQ(config.has_value(), c.valid) << c.speed;
    if (!c.valid) {
      EXPECT_EQ(error,
                std::string("machine.ini: [system] speed=") + c.speed + " is not a valid value");
    }
  }
}

}  // namespace
}  // namespace plat::standin
