// A started library for the schedule's tests, on the space monitor's machine (C: and D:
// monitored, the clock at Wednesday 10 November 1999 14:05 UTC, DOS date 276a): checkpoint 7
// made on 1 November, the schedule put into cpc.ini as a front end would, and what the check
// did read from the list, cpc.ini and the engine's log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/checkpoint_list.h"
#include "frame/config_store.h"
#include "monitor/schedule.h"
#include "tests/cfx/space_monitor_fixture.h"

namespace cfx {

/// A checkpoint as the list holds it: number, DOS date and time, description.
struct Made {
  std::int32_t number;
  std::uint32_t dateTime;
  std::string description;
  friend bool operator==(const Made&, const Made&) = default;
};

inline void PrintTo(const Made& made, std::ostream* out) {
  *out << made.number << " " << Format("%08x", made.dateTime) << " " << made.description;
}

class ScheduleSetup : public SpaceMonitorSetup {
 public:
  explicit ScheduleSetup(std::string_view extraD = {},
                         std::string_view engineIni = tolvane::test::kEngineState)
      : SpaceMonitorSetup(extraD, engineIni) {
    Checkpoint(7, 6, 0);
  }

  /// scheduleDays and scheduleTimes as given, read by the library as after a change of cpc.ini.
  void ScheduleIni(const char* days, const char* times) {
    machine.SetIni("scheduleDays", days);
    machine.SetIni("scheduleTimes", times);
    LoadSchedule(state);
  }

  /// A *.FLG file in the install folder, as a front end leaves one before start-up.
  void LeaveFlagFile() { machine.WriteFile("C:\\Program Files\\Tolvane\\UPDATE.FLG", ""); }

  std::string SkipMark() { return machine.IniValue("skipScheduledCheckpoint"); }

  /// The visible records from the head on.
  std::vector<Made> List() {
    std::vector<Made> made;
    for (CheckpointRecord* r = state.store.list.head(); r != nullptr; r = NextVisible(r)) {
      made.push_back({r->number, r->dateTime, r->description});
    }
    return made;
  }

  /// The newest checkpoint.
  Made Newest() { return List().front(); }
};

/// A schedule block from scheduleDays' form and DOS times.
inline CFX_Schedule MakeSchedule(const char* days, const std::vector<std::uint16_t>& times) {
  CFX_Schedule schedule{};
  for (std::size_t day = 0; day < 7; ++day) schedule.days[day] = days[day] == 'x' ? 1 : 0;
  for (const std::uint16_t time : times) schedule.times[schedule.count++] = time;
  return schedule;
}

/// A time of day in the DOS time format.
constexpr std::uint16_t DosTime(int hour, int minute) {
  return static_cast<std::uint16_t>(hour << 11 | minute << 5);
}

/// The checkpoint 7 of the fixture.
inline const Made kSeven{7, kLongAgo, "Checkpoint 7"};
/// 10 November 1999 at 14:05, the machine's start.
inline constexpr std::uint32_t kStart = DosDateTime(1999, 11, 10, 14, 5);

}  // namespace cfx
