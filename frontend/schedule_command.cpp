// tolvane schedule, schedule set DAYS TIME..., schedule off: the weekly schedule on which the
// library takes checkpoints by itself.
#include <algorithm>
#include <cctype>

#include "cfx.h"
#include "frontend/commands.h"
#include "frontend/printable.h"
#include "frontend/text_table.h"

namespace tolvane {

namespace {

constexpr std::string_view kShowHelp =
    "usage: tolvane schedule\n"
    "\n"
    "The weekly schedule on which the library takes the checkpoint \"Scheduled Checkpoint\"\n"
    "by itself, one row per day of the week with its times. A time missed while the machine\n"
    "was off is taken at the first check after it starts. Change it with: tolvane schedule\n"
    "set, tolvane schedule off.\n";

constexpr std::string_view kSetHelp =
    "usage: tolvane schedule set DAYS TIME...\n"
    "\n"
    "Takes checkpoints by schedule on the DAYS at each TIME, in place of the schedule before.\n"
    "DAYS is a list of days separated by commas (mon,wed,fri; names in full or by their first\n"
    "three letters, any case), or daily, weekdays or weekend. TIME is HH:MM on the 24-hour\n"
    "clock (09:00, 13:30); the same times hold on every day chosen, at most 24 of them. A\n"
    "time of today that has passed already is not taken for the new schedule.\n"
    "\n"
    "Example: tolvane schedule set mon,wed,fri 09:00 13:30\n"
    "\n"
    "It holds the machine's lock on its checkpoints meanwhile.\n";

constexpr std::string_view kOffHelp =
    "usage: tolvane schedule off\n"
    "\n"
    "Takes no more checkpoints by schedule: the schedule keeps no day and no time.\n"
    "\n"
    "It holds the machine's lock on its checkpoints meanwhile.\n";

constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// Each char is cast to unsigned char before std::tolower, since passing a negative char value to
// it is undefined behaviour.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

/// The days of a DAYS operand, as the schedule's seven flags; nullopt with `error` set when a
/// name is not a day.
std::optional<std::array<bool, 7>> ParseDays(std::string_view text, std::string& error) {
  // Every flag starts false, and each name in the list sets its day's flag, so a day named twice
  // is simply set again.
  std::array<bool, 7> days{};
  const std::string all = Lower(text);
  // The presets are compared with the whole lowered operand, so "Daily" matches, but "daily,mon"
  // goes on to the list path and fails there, because "daily" is no day's prefix.
  if (all == "daily") return std::array<bool, 7>{true, true, true, true, true, true, true};
  if (all == "weekdays") return std::array<bool, 7>{false, true, true, true, true, true, false};
  if (all == "weekend") return std::array<bool, 7>{true, false, false, false, false, false, true};
  std::size_t start = 0;
  // The bound is <= rather than <, so a trailing comma or an empty operand yields a final empty
  // name, which fails the three-letter minimum: "mon," gives "mon" and then "", and reports "".
  while (start <= all.size()) {
    // find gives npos when no comma is left, and min caps that at the size, so the last name runs
    // to the end of the text.
    const std::size_t comma = std::min(all.find(',', start), all.size());
    const std::string name = all.substr(start, comma - start);
    bool found = false;
    for (std::size_t day = 0; day < kDayNames.size(); ++day) {
      const std::string full = Lower(kDayNames[day]);
      // A name counts when it has at least three letters and begins the day's full name, so "mon",
      // "mond" and "monday" all match but "tu" does not.
      if (name.size() >= 3 && full.starts_with(name)) {
        days[day] = true;
        found = true;
      }
    }
    if (!found) {
      error = "\"" + Printable(name) +
              "\" is not a day (mon, tue, wed, thu, fri, sat, sun, or daily, weekdays, weekend)";
      return std::nullopt;
    }
    // After the last name, comma equals the size, so start becomes size + 1 and the loop ends.
    start = comma + 1;
  }
  return days;
}

/// "HH:MM" on the 24-hour clock as a DOS time (hour << 11 | minute << 5).
std::optional<std::uint16_t> ParseTime(std::string_view text) {
  const std::size_t colon = text.find(':');
  // The colon must sit at index 1 or 2 with exactly two characters after it: "9:00" and "09:00"
  // pass, while "9:0", ":30" and "123:00" fail.
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3) {
    return std::nullopt;
  }
  int hour = 0, minute = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == colon) continue;
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    // Digits before the colon build the hour and digits after it build the minute, so "13:30"
    // gives 13 and 30.
    int& part = i < colon ? hour : minute;
    part = part * 10 + (text[i] - '0');
  }
  if (hour > 23 || minute > 59) return std::nullopt;
  // The hour goes in bits 11 to 15 and the minute in bits 5 to 10, with bits 0 to 4 left zero. For
  // example, 13:30 gives 26624 | 960 = 27584. Because the hour sits above the minute, sorting
  // these values numerically also sorts them by time of day.
  return static_cast<std::uint16_t>(hour << 11 | minute << 5);
}

// This returns an empty string to accept the command line, or the message for its first bad
// operand. RunSet dereferences the parse results without checking them, so it relies on this check
// having accepted the same operands. The limit on the number of times is left to RunSet.
std::string CheckSet(const CommandLine& line) {
  if (line.operands.size() < 2) {
    return "needs the DAYS and at least one TIME (for example: mon,wed,fri 09:00 13:30)";
  }
  std::string error;
  if (!ParseDays(line.operands[0], error)) return error;
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    if (!ParseTime(line.operands[i])) {
      return "\"" + Printable(line.operands[i]) +
             "\" is not a time of the form HH:MM on the 24-hour clock (for example 13:30)";
    }
  }
  return "";
}

/// A DOS time as the machine's settings write it ("9:00 AM").
std::string TimeText(std::uint16_t time) {
  // The buffer starts zeroed, so the text is terminated even if CFX_FormatDate writes nothing.
  char text[128] = {};
  CFX_FormatDate(text, time, 0, 1);
  std::string written(text);
  // If the text is all blanks, both searches give npos: the first erase then clears the text, and
  // the second becomes erase(0).
  written.erase(0, written.find_first_not_of(' '));
  written.erase(written.find_last_not_of(' ') + 1);
  return Printable(written);
}

/// The schedule as a table of the days with their times.
std::string ScheduleTable(const CFX_Schedule& schedule) {
  // The count is clamped to 0..CFX_SCHEDULE_MAX_TIMES, so a count out of range in the library's
  // record never indexes past times.
  const int count = std::clamp(schedule.count, 0, CFX_SCHEDULE_MAX_TIMES);
  std::string times;
  for (int i = 0; i < count; ++i) {
    if (i > 0) times += ", ";
    times += TimeText(schedule.times[i]);
  }
  bool anyDay = false;
  for (std::uint32_t day : schedule.days) anyDay = anyDay || day != 0;
  // A schedule with no flagged day or no time prints one sentence instead of a table. The all-zero
  // schedule from RunOff ends here.
  if (!anyDay || count == 0) return "No checkpoints are scheduled.\n";
  TextTable table({{"Day"}, {"Checkpoints at"}});
  for (std::size_t day = 0; day < kDayNames.size(); ++day) {
    // The schedule keeps one list of times for all days, so every flagged day shows the same text
    // and an unflagged day shows "-".
    table.AddRow({std::string(kDayNames[day]), schedule.days[day] != 0 ? times : "-"});
  }
  return table.Render();
}

int RunShow(Session&) {
  const CFX_Schedule* schedule = CFX_GetSchedule();
  if (schedule == nullptr) return kExitFailure;  // the library is started: it always has one
  Say(ScheduleTable(*schedule));
  return kExitSuccess;
}

/// Sets the schedule and shows it as the library holds it now; fails with the error log's
/// lines when cpc.ini could not be written (the schedule then holds in this run only).
int SetAndShow(Session& session, const CFX_Schedule& wanted) {
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  // A nonzero result stops here, with the library's code in the message and no table shown.
  if (const std::int32_t result = CFX_SetSchedule(&wanted); result != 0) {
    return Fail(session.line, kExitFailure,
                "the library refused the schedule (" + std::to_string(result) + ")");
  }
  // The table is read back from the library rather than built from `wanted`, so it shows what the
  // library actually kept.
  Say(ScheduleTable(*CFX_GetSchedule()));
  // Any error log lines reported after the set turn the run into a failure, but only after the
  // table has been shown.
  if (const std::string said = log.Said(); !said.empty()) {
    return Fail(session.line, kExitFailure,
                "the schedule was not stored, and holds only while this command runs:\n" + said);
  }
  return kExitSuccess;
}

int RunSet(Session& session) {
  const CommandLine& line = session.line;
  std::string error;
  const std::array<bool, 7> days = *ParseDays(line.operands[0], error);
  std::vector<std::uint16_t> times;
  for (std::size_t i = 1; i < line.operands.size(); ++i)
    times.push_back(*ParseTime(line.operands[i]));
  // The library takes the times in ascending order and does not sort them itself.
  std::sort(times.begin(), times.end());
  // After sorting, unique drops adjacent repeats: "13:30 09:00 9:00" becomes 09:00, 13:30, because
  // both spellings of nine o'clock parse to the same value.
  times.erase(std::unique(times.begin(), times.end()), times.end());
  // The limit is checked after duplicates are removed, so repeated times do not count against it.
  // A list that is too long exits with a usage error before the library is called.
  if (times.size() > CFX_SCHEDULE_MAX_TIMES) {
    return Fail(line, kExitUsage,
                "at most " + std::to_string(CFX_SCHEDULE_MAX_TIMES) + " times a day, not " +
                    std::to_string(times.size()));
  }
  // Value-initialising the schedule leaves every day flag and every unused time slot at zero.
  CFX_Schedule schedule{};
  for (std::size_t day = 0; day < days.size(); ++day) schedule.days[day] = days[day] ? 1 : 0;
  schedule.count = static_cast<std::int32_t>(times.size());
  // The copy fits in times because the size check above bounds the count.
  std::copy(times.begin(), times.end(), schedule.times);
  return SetAndShow(session, schedule);
}

int RunOff(Session& session) {
  // The all-zero schedule has no day and a count of 0, which the library is given as the schedule
  // with nothing in it.
  return SetAndShow(session, CFX_Schedule{});
}

}  // namespace

Command ScheduleCommand() {
  Command command;
  command.syntax = {"schedule", "schedule", "the weekly schedule of checkpoints", kShowHelp, {}};
  command.check = &NoOperands;
  command.run = &RunShow;
  return command;
}

Command ScheduleSetCommand() {
  Command command;
  command.syntax = {"schedule set",
                    "schedule set DAYS TIME...",
                    "take checkpoints on these days at these times",
                    kSetHelp,
                    {}};
  command.check = &CheckSet;
  command.changes = true;
  command.run = &RunSet;
  return command;
}

Command ScheduleOffCommand() {
  Command command;
  command.syntax = {
      "schedule off", "schedule off", "take no more checkpoints by schedule", kOffHelp, {}};
  command.check = &NoOperands;
  command.changes = true;
  command.run = &RunOff;
  return command;
}

}  // namespace tolvane
