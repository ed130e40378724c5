// A year of the library on the machine's discrete clock, in Eastern time (10 November 1999 to
// 10 November 2000, across both daylight-saving changes): the library's own timer thread,
// untouched, takes the checkpoints of a weekly schedule of six times a day, each of which fills
// drive D: by the 2 MB the engine reports for it, and the space monitor discards (the discard
// warning off). On the way the user fills D: for a month, sets the clock back an hour once and
// changes the schedule once.
//
// Ticking every second of a year costs many minutes of host time, nearly all of it in hours in
// which nothing can change. So the clock is set forward, by whole minutes, over those hours:
// the timer ticks through the two schedule checks before, and the ten seconds after, every
// moment that matters (a scheduled time passing, a daylight-saving change, the oldest
// checkpoint coming of age for keepDays, a step of the user), and the test looks at the
// library after every tick from the moment on. TOLVANE_YEAR_EVERY_SECOND=1 lets the timer tick
// through the whole year instead.
//
// Checked: every scheduled time gives exactly one checkpoint, at the first schedule check after
// it, except the time that the new schedule marks as skipped; no scheduled time gives two, not
// in the hour the clock repeats in autumn nor in the hour it was set back. After every space
// check drive D: is above the shut-off limit, at or above its free-space limit, and within its
// checkpoint-space limit unless keepDays protect its oldest checkpoint; each check discarded
// only the oldest checkpoints and no more than its limits needed; nothing is discarded between
// space checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frame/lifecycle/shutdown.h"
#include "platform/clock.h"
#include "store/checkpoint_age.h"
#include "tests/cfx/schedule_fixture.h"

// ThreadSanitizer makes the year take minutes of host time, near the time a test may run; its
// threads are the timer's, which the shorter tests of the timer, the schedule and the space
// monitor run under it.
#if defined(__SANITIZE_THREAD__)
#define TOLVANE_YEAR_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVANE_YEAR_UNDER_TSAN 1
#endif
#endif

namespace cfx {
namespace {

using plat::FileTime;

constexpr FileTime kSecond = 10'000'000;
constexpr FileTime kMinute = 60 * kSecond;
constexpr FileTime kHour = 60 * kMinute;
constexpr FileTime kDay = 24 * kHour;

constexpr std::uint32_t kShutOffKB = 10240;
constexpr std::uint32_t kMinFreeKB = 12 * 1024;
constexpr std::uint32_t kMaxUseKB = 8 * 1024;
constexpr std::int64_t kKeepSeconds = 86400;  // keepDays 1

constexpr std::string_view kEasternTime = "timezone=EST5EDT,M4.1.0/2,M10.5.0/2\n";
// D: alone is monitored; each checkpoint the engine starts holds 2 MB there.
constexpr std::string_view kFillingEngine =
    "[engine]\ndrives=00000008\ncheckpoint=7\nused_D=2097152\nfill=1\n";

// Sunday, Monday, Wednesday and Friday; from 9 August 2000 on, 9:30 instead of 9:00.
constexpr const char* kDays = "xx.x.x.";
const std::vector<std::uint16_t> kTimes = {DosTime(1, 30), DosTime(2, 30), DosTime(9, 0),
                                           DosTime(12, 0), DosTime(15, 0), DosTime(18, 0)};
const std::vector<std::uint16_t> kLaterTimes = {DosTime(1, 30), DosTime(2, 30), DosTime(9, 30),
                                                DosTime(12, 0), DosTime(15, 0), DosTime(18, 0)};

plat::SystemTime SystemTimeOf(FileTime time) {
  plat::SystemTime system;
  EXPECT_TRUE(plat::FileTimeToSystemTime(time, system));
  return system;
}

FileTime FileTimeOf(const plat::SystemTime& system) {
  FileTime time = 0;
  EXPECT_TRUE(plat::SystemTimeToFileTime(system, time));
  return time;
}

/// A local (or UTC) calendar time as a file time.
FileTime At(int year, int month, int day, int hour, int minute) {
  plat::SystemTime system;
  system.year = static_cast<std::uint16_t>(year);
  system.month = static_cast<std::uint16_t>(month);
  system.day = static_cast<std::uint16_t>(day);
  system.hour = static_cast<std::uint16_t>(hour);
  system.minute = static_cast<std::uint16_t>(minute);
  return FileTimeOf(system);
}

FileTime FromDos(std::uint32_t dateTime) {
  FileTime time = 0;
  EXPECT_TRUE(plat::DosDateTimeToFileTime(static_cast<std::uint16_t>(dateTime >> 16),
                                          static_cast<std::uint16_t>(dateTime & 0xFFFF), time));
  return time;
}

std::string Text(FileTime time) {
  const plat::SystemTime t = SystemTimeOf(time);
  return Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
}

/// Every scheduled local time in [from, to).
std::vector<FileTime> ScheduledTimes(const std::vector<std::uint16_t>& times, FileTime from,
                                     FileTime to) {
  std::vector<FileTime> scheduled;
  for (FileTime day = from - from % kDay; day < to; day += kDay) {
    if (kDays[SystemTimeOf(day).dayOfWeek] != 'x') continue;
    for (const std::uint16_t time : times) {
      const FileTime at = day + (time >> 11) * kHour + (time >> 5 & 0x3F) * kMinute;
      if (at >= from && at < to) scheduled.push_back(at);
    }
  }
  return scheduled;
}

/// A checkpoint as the test saw it appear.
struct Taken {
  std::int32_t number;
  FileTime created;  // its dateTime, local
  std::string description;
};

/// A checkpoint that holds space on D:, as the list shows it.
struct OnD {
  std::int32_t number;
  std::uint32_t dateTime;
  std::int32_t spaceKB;
};

/// What the test sees of D: between two ticks.
struct Snapshot {
  std::vector<OnD> live;  // newest first; the head is the current checkpoint
  std::uint32_t freeKB = 0;
  std::uint32_t spaceKB = 0;
};

/// Something the user does at a local time, once.
struct Step {
  FileTime local;
  std::function<void()> act;
  bool done = false;
};

class ScheduleYearTest : public ::testing::Test, public SpaceMonitorSetup {
 protected:
  ScheduleYearTest() : SpaceMonitorSetup({}, kFillingEngine, kEasternTime) {}

  plat::Clock& clock() { return machine->clock(); }
  FileTime UtcNow() { return clock().GetSystemTimeAsFileTime(); }
  FileTime LocalOf(FileTime utc) {
    plat::SystemTime local;
    EXPECT_TRUE(clock().SystemTimeToTzSpecificLocalTime(SystemTimeOf(utc), local));
    return FileTimeOf(local);
  }
  FileTime LocalNow() { return FileTimeOf(clock().GetLocalTime()); }

  /// Records a failure, the first few of them in full.
  void Check(bool ok, const std::string& what) {
    if (ok) return;
    if (++failures_ <= 20) ADD_FAILURE() << Text(LocalNow()) << " local: " << what;
  }

  /// Index of the latest scheduled time strictly before `local`; -1 for none.
  std::ptrdiff_t LatestDue(FileTime local) const {
    return std::lower_bound(due_.begin(), due_.end(), local) - due_.begin() - 1;
  }

  bool Kept(std::uint32_t dateTime) {
    CheckpointRecord record{};
    record.dateTime = dateTime;
    return CFX_KeepCheckpoint(state, &record) == 1;
  }

  /// The list's view of D:, and with `measure` its free space (without, it stays unknown).
  Snapshot Take(bool measure = true) {
    Snapshot snapshot;
    for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
      if (!DriveSet(r->driveSet).Has(DriveIndex(kDriveD)) ||
          DriveSet(r->discardedSet).Has(DriveIndex(kDriveD))) {
        continue;
      }
      snapshot.live.push_back({r->number, r->dateTime, r->spaceKB[kDriveD]});
      if (r->spaceKB[kDriveD] > 0)
        snapshot.spaceKB += static_cast<std::uint32_t>(r->spaceKB[kDriveD]);
    }
    if (measure) snapshot.freeKB = FreeKB(kDriveD);
    return snapshot;
  }

  /// Notes the checkpoints made since the last look; true when there was one.
  bool NoteNewCheckpoints() {
    std::vector<Taken> fresh;
    for (CheckpointRecord* r = state.store.list.head(); r != nullptr && r->number > lastNumber_;
         r = r->next) {
      fresh.push_back({r->number, FromDos(r->dateTime), r->description});
    }
    if (fresh.empty()) return false;
    lastNumber_ = fresh.front().number;
    made_.insert(made_.end(), fresh.rbegin(), fresh.rend());
    return true;
  }

  std::string Describe(const Snapshot& s) {
    std::string text = Format(" free %u space %u:", s.freeKB, s.spaceKB);
    for (const OnD& r : s.live) {
      text += Format(" %d/%d/%s%s", r.number, r.spaceKB, Text(FromDos(r.dateTime)).c_str(),
                     Kept(r.dateTime) ? "k" : "");
    }
    return text;
  }

  /// What one space check did, from the state before it (`before`) to the state after it.
  void CheckSpaceCheck(const Snapshot& before, const Snapshot& after) {
    ++spaceChecksSeen_;
    Check(after.live.front().number == before.live.front().number,
          "the current checkpoint changed in a space check");
    Check(after.freeKB >= kShutOffKB, Format("%u KB free after a space check", after.freeKB));
    Check(after.freeKB >= kMinFreeKB,
          Format("%u KB free after a space check, below the limit", after.freeKB));
    if (after.spaceKB > kMaxUseKB) {
      ++keptOverLimit_;
      Check(Kept(after.live.back().dateTime),
            Format("%u KB of checkpoints after a space check, the oldest (%d) not kept",
                   after.spaceKB, after.live.back().number));
    }
    // The discarded ones: the oldest ones, never the current one, and not one too many.
    std::vector<OnD> discarded;
    for (const OnD& was : before.live) {
      bool stays = false;
      for (const OnD& is : after.live) stays = stays || is.number == was.number;
      if (!stays) discarded.push_back(was);
    }
    if (discarded.empty()) return;
    Check(discarded.size() < before.live.size(), "the current checkpoint was discarded");
    for (std::size_t i = 0; i < discarded.size(); ++i) {
      Check(discarded[discarded.size() - 1 - i].number ==
                before.live[before.live.size() - 1 - i].number,
            Format("checkpoint %d was discarded before an older one", discarded.front().number));
    }
    // What the check needed: the larger of the two shortfalls, the current checkpoint sized
    // as the check sized it; keepDays protect only while the free space suffices.
    const auto kb = [](const OnD& r) { return static_cast<std::uint32_t>(std::max(r.spaceKB, 0)); };
    const std::uint32_t spaceBefore =
        before.spaceKB - kb(before.live.front()) + kb(after.live.front());
    const bool freeLimitHit = before.freeKB < kMinFreeKB;
    std::uint32_t needed = freeLimitHit ? kMinFreeKB - before.freeKB : 0;
    if (spaceBefore > kMaxUseKB && spaceBefore - kMaxUseKB > needed)
      needed = spaceBefore - kMaxUseKB;
    std::uint32_t freedByOthers = 0;
    for (std::size_t i = 1; i < discarded.size(); ++i) freedByOthers += kb(discarded[i]);
    Check(freedByOthers < needed,
          Format("checkpoint %d was discarded without need", discarded.front().number) +
              Describe(before) + " ->" + Describe(after));
    for (const OnD& r : discarded) {
      Check(freeLimitHit || !Kept(r.dateTime),
            Format("checkpoint %d was discarded though kept", r.number));
    }
    if (before.freeKB <= kShutOffKB) {
      ++emergencies_;
    } else if (before.freeKB < kMinFreeKB) {
      ++freeLimitDiscards_;
    } else {
      ++spaceLimitDiscards_;
    }
  }

  /// A look at the library between two ticks, half a second after the last one.
  void Look() {
    const MonitorState& monitor = state.monitor;
    if (monitor.emergencyBusy || monitor.monitorBusy || monitor.scheduleCheckBusy) {
      // A dialog of the timer thread waits on the clock in the middle of its work.
      ++busyLooks_;
      before_.reset();
      return;
    }
    const bool made = NoteNewCheckpoints();
    const bool spaceChecked = monitor.spaceCountdown == 2;
    if (!made && !spaceChecked && before_) {
      // A tick without a space check and without a new checkpoint changes nothing on D:.
      Check(Take(false).live.size() == before_->live.size(), "a discard outside a space check");
      return;
    }
    Snapshot now = Take();
    if (before_ && !made) CheckSpaceCheck(*before_, now);
    before_ = std::move(now);
  }

  /// One second on the machine's clock, then a look and the user's steps that are due.
  void Tick() {
    machine->threads().Sleep(1000);
    Look();
    const FileTime local = LocalNow();
    for (Step& step : steps_) {
      if (!step.done && local >= step.local) {
        step.done = true;
        step.act();
        before_ = Take();
      }
    }
  }

  /// The first minute boundary after `nowUtc` at which something can change: a scheduled time
  /// passes (or passes again), the daylight-saving bias changes, the oldest checkpoint on D:
  /// (the one the space monitor asks keepDays about) comes of age, or a step of the user is
  /// due. `endUtc` when nothing is before it.
  FileTime NextMoment(FileTime nowUtc, FileTime endUtc) {
    std::optional<FileTime> ofAge;
    const Snapshot d = Take(false);
    CheckpointRecord oldest{};
    oldest.dateTime = d.live.back().dateTime;
    const std::int64_t age = CheckpointAge(state, oldest);
    if (age < kKeepSeconds) ofAge = nowUtc + static_cast<FileTime>(kKeepSeconds - age) * kSecond;
    std::optional<FileTime> step;
    for (const Step& s : steps_) {
      if (!s.done && (!step || s.local < *step)) step = s.local;
    }
    FileTime previous = nowUtc - nowUtc % kMinute;
    FileTime previousLocal = LocalOf(previous);
    // Whole hours first: with the same bias at both ends the local time runs straight through
    // the hour, so the same latest scheduled time at both ends means the same all through.
    for (FileTime hour = previous + kHour; hour < endUtc; hour += kHour) {
      const FileTime local = LocalOf(hour);
      if (LatestDue(local) != LatestDue(previousLocal) ||
          local - hour != previousLocal - previous || (step && local >= *step) ||
          (ofAge && *ofAge <= hour)) {
        break;
      }
      previous = hour;
      previousLocal = local;
    }
    for (FileTime b = previous + kMinute; b < endUtc; previous = b, b += kMinute) {
      const FileTime local = LocalOf(b);
      if (LatestDue(local) != LatestDue(previousLocal) || local - b != previousLocal - previous ||
          (step && local >= *step)) {
        return ofAge ? std::min(b, *ofAge) : b;
      }
      if (ofAge && *ofAge <= b) return *ofAge;
      previousLocal = local;
    }
    return endUtc;
  }

  /// Lets `minutes` pass in an instant (the clock set forward) or, with everySecond_, ticked.
  void Pass(FileTime minutes) {
    if (!everySecond_) {
      ASSERT_TRUE(clock().SetSystemTime(SystemTimeOf(UtcNow() + minutes * kMinute)));
      return;
    }
    for (FileTime left = minutes; left > 0;) {
      const FileTime now = std::min<FileTime>(left, 24 * 60);
      machine->threads().Sleep(static_cast<std::uint32_t>(now * 60'000));
      left -= now;
    }
    before_.reset();
  }

  /// The year, from the library's start to `endUtc`.
  void Live(FileTime endUtc) {
    machine->threads().Sleep(500);  // half-way between two ticks
    FileTime windowEnd = UtcNow() + 2 * kMinute;
    for (FileTime now = UtcNow(); now < endUtc && failures_ <= 20; now = UtcNow()) {
      if (now < windowEnd) {
        Tick();
        continue;
      }
      // The front end reads its messages and the list.
      ChangesPosted();
      CFX_GetCheckpointCount(state);
      // The clock set forward to between the two schedule checks before it (the first of them
      // at the scheduled time itself, which is not due yet), the timer left alone up to it,
      // then a look after every tick up to the space checks that follow it.
      const FileTime moment = NextMoment(now, endUtc);
      const FileTime minutes = (moment - now + kMinute - 1) / kMinute - 2;
      if (moment > now + 2 * kMinute && minutes > 0) Pass(minutes);
      now = UtcNow();
      if (moment > now + kSecond) {
        machine->threads().Sleep(static_cast<std::uint32_t>((moment - now) / kSecond * 1000));
        Look();
      }
      windowEnd = moment + 10 * kSecond;
    }
  }

  std::vector<FileTime> due_;
  std::vector<Step> steps_;
  std::vector<Taken> made_;
  std::int32_t lastNumber_ = 7;
  std::optional<Snapshot> before_;
  bool everySecond_ = false;
  int failures_ = 0;
  long spaceChecksSeen_ = 0;
  long keptOverLimit_ = 0;
  long busyLooks_ = 0;
  int emergencies_ = 0;
  int freeLimitDiscards_ = 0;
  int spaceLimitDiscards_ = 0;
};

TEST_F(ScheduleYearTest, AYearOfScheduledCheckpointsOnAFillingDrive) {
#ifdef TOLVANE_YEAR_UNDER_TSAN
  GTEST_SKIP() << "a year is too long under ThreadSanitizer";
#endif
  const char* every = std::getenv("TOLVANE_YEAR_EVERY_SECOND");
  everySecond_ = every != nullptr && std::string(every) == "1";
  const auto hostStart = std::chrono::steady_clock::now();

  machine.SetIni("scheduleDays", kDays);
  machine.SetIni("scheduleTimes", "0130,0230,0900,1200,1500,1800");
  machine.SetIni("ConfirmDiscard", "0");
  Checkpoint(7, 6, 0);
  StartLibrary(true);  // Wednesday 10 November 1999, 14:05 local
  SetLimits(kDriveD, kMinFreeKB, kMaxUseKB);
  LeaveFree(kDriveD, 24 * 1024);

  const FileTime startLocal = LocalNow();
  const FileTime endUtc = UtcNow() + 366 * kDay;
  const FileTime change = At(2000, 8, 9, 10, 0);  // a Wednesday
  // The times due: from the one missed before the start on, by the new list after the change.
  due_ = ScheduledTimes(kTimes, startLocal - 7 * kDay, change);
  for (const FileTime t : ScheduledTimes(kLaterTimes, change, startLocal + 367 * kDay)) {
    due_.push_back(t);
  }
  const FileTime firstDue = due_[static_cast<std::size_t>(LatestDue(startLocal))];

  // Saturday 15 January: the user copies files onto D: until 9 MB are free.
  steps_.push_back({At(2000, 1, 15, 12, 0), [this] {
                      Check(Take().live.size() >= 3, "too few checkpoints for the emergency");
                      const std::uint32_t kb = FreeKB(kDriveD) - 9 * 1024;
                      machine.WriteFile("D:\\USER.DAT", std::string(std::size_t{kb} * 1024, 'u'));
                    }});
  // Saturday 19 February: and removes them.
  steps_.push_back({At(2000, 2, 19, 12, 0),
                    [this] { Check(files().DeleteFile("D:\\USER.DAT") == 0, "USER.DAT stays"); }});
  // Monday 12 June, 12:30: the clock is set back an hour.
  steps_.push_back({At(2000, 6, 12, 12, 30), [this] {
                      const FileTime local = LocalNow() - kHour;
                      Check(clock().SetLocalTime(SystemTimeOf(local)), "the clock stays");
                    }});
  // Wednesday 9 August, 10:00: 9:30 instead of 9:00, after 9:30 passed.
  steps_.push_back({change, [this] {
                      const CFX_Schedule later = MakeSchedule(kDays, kLaterTimes);
                      Check(CFX_SetSchedule(state, &later) == 0, "the new schedule is refused");
                    }});

  Live(endUtc);
  NoteNewCheckpoints();
  EXPECT_EQ(CFX_Terminate(state), 0);

  // Every checkpoint was a scheduled one, for the latest scheduled time before it, a minute
  // after that time; every time due gave one.
  const FileTime springGap = At(2000, 4, 2, 2, 0);  // 2:00 to 3:00 does not happen
  std::map<FileTime, std::vector<std::int32_t>> given;
  std::int32_t expectedNumber = 8;
  for (const Taken& m : made_) {
    EXPECT_EQ(m.number, expectedNumber++);
    EXPECT_EQ(m.description, "Scheduled Checkpoint") << m.number;
    const std::ptrdiff_t index = LatestDue(m.created);
    ASSERT_GE(index, 0) << m.number;
    const FileTime due = due_[static_cast<std::size_t>(index)];
    given[due].push_back(m.number);
    const std::string what =
        Format("%d made %s for %s", m.number, Text(m.created).c_str(), Text(due).c_str());
    if (due == firstDue) {
      EXPECT_EQ(m.created, startLocal + 4 * kSecond) << what;  // the fifth tick
    } else if (due >= springGap && due < springGap + kHour) {
      EXPECT_EQ(m.created, springGap + kHour) << what;
    } else {
      EXPECT_EQ(m.created, due + kMinute) << what;
    }
  }
  for (const FileTime due : due_) {
    if (due < firstDue || due >= LocalOf(endUtc)) continue;
    EXPECT_EQ(given[due].size(), 1u) << Text(due);
  }
  EXPECT_EQ(machine.IniValue("skipScheduledCheckpoint"),
            Format("%08x", DosDateTime(2000, 8, 9, 9, 30)));

  // The space monitor had all its work: the emergency discard in January, the free-space
  // limit while the user's files were there, the checkpoint-space limit, and keepDays.
  EXPECT_GE(emergencies_, 1);
  EXPECT_NE(state.monitor.statusWindow.load(), plat::HWnd::kNone);
  EXPECT_GE(freeLimitDiscards_, 10);
  EXPECT_GE(spaceLimitDiscards_, 100);
  EXPECT_GE(keptOverLimit_, 100);
  EXPECT_EQ(state.frame.monitoredDrives, 0x8u);
  EXPECT_EQ(UiLogCount("unscripted"), 0u);
  EXPECT_EQ(ErrorLog(), Lines{});

  const double hostSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
  std::printf(
      "%zu checkpoints, %ld space checks looked at (%ld during a dialog, %ld over the limit "
      "kept), %d emergency, %d free-space and %d checkpoint-space discards; %.1f s\n",
      made_.size(), spaceChecksSeen_, busyLooks_, keptOverLimit_, emergencies_, freeLimitDiscards_,
      spaceLimitDiscards_, hostSeconds);
}

}  // namespace
}  // namespace cfx
