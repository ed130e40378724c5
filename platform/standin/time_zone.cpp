/*
 * Parses POSIX TZ rules into a Windows-style zone record and answers which bias holds at a given
 * UTC or local instant. The bias is in minutes, west positive, with a standard and a daylight bias
 * and month/week/weekday transition dates. RuleReader walks the rule once with a single cursor:
 * ParseTimeZoneRule reads the standard name and offset, and ReadDaylightPart reads the rest.
 * IsDaylightAtUtc and IsDaylightAtLocal build the year's two transition instants with
 * TransitionInYear and test the instant with InDaylightPart. ShiftByMinutes moves an instant
 * between clocks and refuses results below zero or above kMaxFileTime.
 */
#include "platform/standin/time_zone.h"

#include <cctype>

namespace plat::standin {

namespace {

// Sixty seconds of ticks, which makes a tick 100 nanoseconds (10^7 per second).
constexpr std::uint64_t kTicksPerMinute = 600'000'000;
// The largest instant ShiftByMinutes accepts or produces.
constexpr FileTime kMaxFileTime = 0x7FFF'FFFF'FFFF'FFFFULL;
// A transition without `/time` happens at 02:00:00.
constexpr int kDefaultTransitionSeconds = 2 * 3600;

// Reads a POSIX TZ rule from left to right; every method fails with `error` set.
class RuleReader {
 public:
  // The reader keeps a reference to `error`, so it must not outlive that string.
  RuleReader(std::string_view text, std::string& error) : text_(text), error_(error) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  bool Accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool StartsName() const {
    return pos_ < text_.size() &&
           (text_[pos_] == '<' || std::isalpha(static_cast<unsigned char>(text_[pos_])));
  }

  // The position is 1-based. It always returns false, so callers can write `return Fail(...)`.
  bool Fail(const std::string& what) {
    error_ = what + " at position " + std::to_string(pos_ + 1);
    return false;
  }

  // A name of three or more letters, or `<...>` of three or more letters, digits and signs.
  bool Name(std::string& name) {
    // The quoted form allows digits and signs, as in `<+0530>`. The unquoted form stops at the
    // first non-letter, so `EST5` yields `EST`. Both forms need at least three characters.
    name.clear();
    if (Accept('<')) {
      while (pos_ < text_.size() && text_[pos_] != '>') {
        const char c = text_[pos_];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') {
          return Fail("unexpected character in a quoted zone name");
        }
        name += c;
        ++pos_;
      }
      if (!Accept('>')) return Fail("quoted zone name without its closing '>'");
    } else {
      while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) {
        name += text_[pos_++];
      }
    }
    if (name.size() < 3) return Fail("expected a zone name of at least three letters");
    return true;
  }

  // `[+-]hh[:mm[:ss]]` in seconds; hours up to `maxHours`.
  bool Duration(int maxHours, bool signAllowed, int& seconds) {
    // Hours take one or two digits; minutes and seconds need exactly two. For example, `-5:30`
    // gives -(5*3600 + 30*60) = -19800.
    int sign = 1;
    if (signAllowed && Accept('-')) {
      sign = -1;
    } else if (signAllowed) {
      Accept('+');
    }
    int hours = 0;
    int minutes = 0;
    int secs = 0;
    if (!Number(1, 2, hours) || hours > maxHours) return Fail("expected hours");
    if (Accept(':')) {
      if (!Number(2, 2, minutes) || minutes > 59) return Fail("expected minutes");
      if (Accept(':')) {
        if (!Number(2, 2, secs) || secs > 59) return Fail("expected seconds");
      }
    }
    seconds = sign * (hours * 3600 + minutes * 60 + secs);
    return true;
  }

  // `Mm.w.d[/time]` into a Windows transition rule (year 0, day = week of the month).
  bool Transition(SystemTime& rule) {
    // The week goes into `day` and the weekday into `dayOfWeek`. For example, `M3.2.0/2` gives
    // month 3, day 2, dayOfWeek 0 at 02:00:00.
    if (!Accept('M')) {
      return Fail(
          "expected a transition of the form Mm.w.d (the J and day-number forms "
          "are not supported)");
    }
    int month = 0;
    int week = 0;
    int day = 0;
    if (!Number(1, 2, month) || month < 1 || month > 12) return Fail("expected a month 1-12");
    if (!Accept('.') || !Number(1, 1, week) || week < 1 || week > 5) {
      return Fail("expected a week 1-5");
    }
    if (!Accept('.') || !Number(1, 1, day) || day > 6) return Fail("expected a weekday 0-6");
    int seconds = kDefaultTransitionSeconds;
    if (Accept('/')) {
      // Signs are rejected here because Duration below is called with signs disallowed; a bare
      // digit check would otherwise report only "expected hours".
      if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
        return Fail("a transition time must be a time of day (00:00 to 23:59:59)");
      }
      if (!Duration(23, false, seconds)) return false;
    }
    // Resets the rule so that its year and milliseconds are zero.
    rule = SystemTime{};
    rule.month = static_cast<std::uint16_t>(month);
    rule.day = static_cast<std::uint16_t>(week);
    rule.dayOfWeek = static_cast<std::uint16_t>(day);
    rule.hour = static_cast<std::uint16_t>(seconds / 3600);
    rule.minute = static_cast<std::uint16_t>(seconds / 60 % 60);
    rule.second = static_cast<std::uint16_t>(seconds % 60);
    return true;
  }

 private:
  // Reads at most `maxDigits` digits and stops at the first non-digit. It fails when fewer than
  // `minDigits` were read, with the cursor left after the digits taken.
  bool Number(std::size_t minDigits, std::size_t maxDigits, int& value) {
    value = 0;
    std::size_t digits = 0;
    while (digits < maxDigits && pos_ < text_.size() &&
           std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    return digits >= minDigits;
  }

  std::string_view text_;
  std::string& error_;
  std::size_t pos_ = 0;
};

// The part after the standard offset: `dst [offset] [,start[/time],end[/time]]`.
bool ReadDaylightPart(RuleReader& reader, TimeZoneInformation& zone, int& daylightOffset) {
  // A daylight name must follow the standard offset directly.
  if (!reader.StartsName()) return reader.Fail("unexpected text after the standard offset");
  if (!reader.Name(zone.daylightName)) return false;
  // By default daylight time is one hour ahead; POSIX offsets count west as positive, so ahead
  // means minus 3600.
  daylightOffset -= 3600;
  // The daylight offset is optional, so a comma here means the transitions follow at once.
  bool transitions = reader.Accept(',');
  if (!transitions && !reader.AtEnd()) {
    if (!reader.Duration(24, true, daylightOffset)) return false;
    transitions = reader.Accept(',');
    if (!transitions && !reader.AtEnd()) return reader.Fail("expected ',' before the transitions");
  }
  if (!transitions) {
    // No transitions given: the ones the C library assumes.
    zone.daylightDate = SystemTime{0, 3, 0, 2, 2, 0, 0, 0};
    zone.standardDate = SystemTime{0, 11, 0, 1, 2, 0, 0, 0};
    return true;
  }
  if (!reader.Transition(zone.daylightDate)) return false;
  if (!reader.Accept(',')) return reader.Fail("expected ',' and the end of daylight saving");
  if (!reader.Transition(zone.standardDate)) return false;
  if (!reader.AtEnd()) return reader.Fail("unexpected text after the transitions");
  return true;
}

// Local time of a transition rule in `year`; false when the year is out of range.
bool TransitionInYear(const SystemTime& rule, int year, FileTime& local) {
  // Converts the first of the month there and back to learn its weekday.
  SystemTime first{};
  first.year = static_cast<std::uint16_t>(year);
  first.month = rule.month;
  first.day = 1;
  FileTime firstTime = 0;
  if (!SystemTimeToFileTime(first, firstTime) || !FileTimeToSystemTime(firstTime, first)) {
    return false;
  }
  SystemTime at = rule;
  at.year = static_cast<std::uint16_t>(year);
  at.dayOfWeek = 0;
  at.milliseconds = 0;
  // For example, a Sunday rule (0) in a month that starts on a Wednesday (3) gives (0+7-3)%7 = 4,
  // so day 5 for week 1 and day 12 for week 2.
  at.day = static_cast<std::uint16_t>(1 + (rule.dayOfWeek + 7 - first.dayOfWeek) % 7 +
                                      (rule.day - 1) * 7);
  // Week 5 is the last such day of the month, which may be the fourth.
  while (!SystemTimeToFileTime(at, local)) {
    if (at.day <= 7) return false;
    at.day = static_cast<std::uint16_t>(at.day - 7);
  }
  return true;
}

bool HasDaylightSaving(const TimeZoneInformation& zone) {
  return zone.daylightDate.month != 0 && zone.standardDate.month != 0;
}

// Whether `time` lies in the daylight part of a year running from `start` to `end` (or, in
// the southern hemisphere, from `start` over the new year to `end`).
bool InDaylightPart(FileTime time, FileTime start, FileTime end) {
  // When the start comes after the end in the year, the daylight part wraps over the new year.
  if (start < end) return start <= time && time < end;
  return time >= start || time < end;
}

// Returns 0 when the instant cannot be converted.
int YearOf(FileTime time) {
  SystemTime fields;
  return FileTimeToSystemTime(time, fields) ? fields.year : 0;
}

}  // namespace

std::optional<TimeZoneInformation> ParseTimeZoneRule(std::string_view rule, std::string& error) {
  TimeZoneInformation zone;
  if (rule.empty()) {
    zone.standardName = "UTC";
    zone.daylightName = "UTC";
    return zone;
  }
  RuleReader reader(rule, error);
  int standardOffset = 0;
  if (!reader.Name(zone.standardName) || !reader.Duration(24, true, standardOffset)) {
    return std::nullopt;
  }
  // The daylight offset starts from the standard one, so ReadDaylightPart can step from it or
  // replace it.
  int daylightOffset = standardOffset;
  if (reader.AtEnd()) {
    zone.daylightName = zone.standardName;
  } else if (!ReadDaylightPart(reader, zone, daylightOffset)) {
    return std::nullopt;
  }
  // This is checked only after both offsets are read; for example, `ABC5:00:30` fails here.
  if (standardOffset % 60 != 0 || daylightOffset % 60 != 0) {
    error = "the offsets must be whole minutes";
    return std::nullopt;
  }
  zone.bias = standardOffset / 60;
  zone.standardBias = 0;
  // For example, `EST5EDT` gives bias 300, standardBias 0 and daylightBias (14400-18000)/60 = -60.
  zone.daylightBias = (daylightOffset - standardOffset) / 60;
  return zone;
}

// Adds the configuration key and value to the parser's error message.
std::optional<TimeZoneInformation> MachineTimeZone(std::string_view value, std::string& error) {
  std::string why;
  auto zone = ParseTimeZoneRule(value, why);
  if (!zone) {
    error = "machine.ini: [system] timezone=" + std::string(value) + " is not a valid value (" +
            why + ")";
  }
  return zone;
}

bool ShiftByMinutes(FileTime time, std::int64_t minutes, FileTime& result) {
  // The magnitude is checked against kMaxFileTime before it is multiplied, so the product cannot
  // overflow.
  const std::uint64_t delta = static_cast<std::uint64_t>(minutes < 0 ? -minutes : minutes);
  if (delta > kMaxFileTime / kTicksPerMinute) return false;
  const std::uint64_t ticks = delta * kTicksPerMinute;
  if (minutes < 0) {
    if (ticks > time) return false;
    result = time - ticks;
  } else {
    if (time > kMaxFileTime || ticks > kMaxFileTime - time) return false;
    result = time + ticks;
  }
  return true;
}

bool IsDaylightAtUtc(const TimeZoneInformation& zone, FileTime utc) {
  // A zone with either transition month at 0 never observes daylight time.
  if (!HasDaylightSaving(zone)) return false;
  FileTime standardLocal = 0;
  if (!ShiftByMinutes(utc, -(zone.bias + zone.standardBias), standardLocal)) return false;
  // The year is taken on the standard local clock, not in UTC.
  const int year = YearOf(standardLocal);
  FileTime start = 0;
  FileTime end = 0;
  // The start is read on the standard clock, the end on the daylight clock.
  if (!TransitionInYear(zone.daylightDate, year, start) ||
      !TransitionInYear(zone.standardDate, year, end) ||
      !ShiftByMinutes(start, zone.bias + zone.standardBias, start) ||
      !ShiftByMinutes(end, zone.bias + zone.daylightBias, end)) {
    return false;
  }
  return InDaylightPart(utc, start, end);
}

// Compares against the local transition times directly, so an instant in the hour repeated or
// skipped at a transition is judged on the local clock alone.
bool IsDaylightAtLocal(const TimeZoneInformation& zone, FileTime local) {
  if (!HasDaylightSaving(zone)) return false;
  const int year = YearOf(local);
  FileTime start = 0;
  FileTime end = 0;
  if (!TransitionInYear(zone.daylightDate, year, start) ||
      !TransitionInYear(zone.standardDate, year, end)) {
    return false;
  }
  return InDaylightPart(local, start, end);
}

// For example, under `EST5EDT` in July, 300 + (-60) = 240 minutes.
std::int32_t BiasAtUtc(const TimeZoneInformation& zone, FileTime utc) {
  return zone.bias + (IsDaylightAtUtc(zone, utc) ? zone.daylightBias : zone.standardBias);
}

std::int32_t BiasAtLocal(const TimeZoneInformation& zone, FileTime local) {
  return zone.bias + (IsDaylightAtLocal(zone, local) ? zone.daylightBias : zone.standardBias);
}

}  // namespace plat::standin
