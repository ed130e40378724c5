/*
 * Reads the [intl] section of WIN.INI into a fresh IntlSettings, publishes it whole, and copies
 * most of it into cpc.ini. The same settings format DOS date-time values and answer the separator
 * and suffix lookups. Every reader works on a copy taken under the Guarded lock, so a format never
 * sees a record that is half replaced. Until CFX_SetWinIniState runs, the lookups and formats use
 * IntlSettings' initial values.
 */
#include "frame/international_settings.h"

#include <algorithm>

#include "frame/text_format.h"
#include "platform/profiles.h"

namespace cfx {
namespace {

constexpr std::string_view kIntlSection = "intl";

/// Buffer sizes of the settings: one character, a suffix of up to 7, a pattern of up to 31.
constexpr std::size_t kCharSize = 2;
constexpr std::size_t kSuffixSize = 8;
constexpr std::size_t kPatternSize = 32;

// The default goes in as a one-character text. An empty answer falls back to it, and only the
// first character of any answer is kept.
char ReadChar(plat::Profiles& profiles, std::string_view key, char defaultValue) {
  const std::string text =
      profiles.GetProfileString(kIntlSection, key, std::string(1, defaultValue), kCharSize);
  return text.empty() ? defaultValue : text[0];
}

// Changes ASCII lower-case letters only; every other byte, non-ASCII included, stays as it is.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The date of `value` by the pattern: runs of M, D and Y become the month, day and year.
std::string FormatDatePart(const std::string& pattern, std::uint32_t value) {
  // Example: a date half (value >> 16) of 0x2A65 holds year 21, month 3 and day 5, and the pattern
  // MM/DD/YY gives 03/05/01.
  const auto day = static_cast<int>((value >> 16) & 0x1F);
  const auto month = static_cast<int>((value >> 21) & 0x0F);
  const auto year = static_cast<int>((value >> 25) & 0x7F);  // years since 1980
  std::string text;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char letter = pattern[i];
    if (letter != 'M' && letter != 'D' && letter != 'Y') {
      text += letter;
      ++i;
      continue;
    }
    // A run of any length counts. A single M or D prints without padding, and any longer run
    // prints two digits, so MMM gives 03.
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == letter) ++run;
    i += run;
    if (letter == 'Y') {
      // Only a run of exactly two Y letters gives two digits: year 21 gives (21 + 80) % 100 = 1,
      // printed as 01. Both Y and YYYY give 2001.
      text += Format("%02d", run == 2 ? (year + 80) % 100 : 1980 + year);
    } else {
      text += Format(run == 1 ? "%d" : "%02d", letter == 'M' ? month : day);
    }
  }
  return text;
}

std::string FormatTimePart(const IntlSettings& intl, std::uint32_t value) {
  auto hours = static_cast<int>((value >> 11) & 0x1F);
  const auto minutes = static_cast<int>((value >> 5) & 0x3F);
  std::string suffix;
  if (intl.iTime == 0) {
    // On the 12-hour clock, hour 0 becomes 12 with s1159, hour 12 goes to 0 and back to 12 with
    // s2359, and hour 14 becomes 2 with s2359. Seconds are never shown.
    if (hours > 11) {
      hours -= 12;
      suffix = intl.s2359;
    } else {
      suffix = intl.s1159;
    }
    if (hours == 0) hours = 12;
  }
  return Format(intl.iTLZero != 0 ? "%02d%c%02d %s" : "%d%c%02d %s", hours, intl.sTime, minutes,
                suffix.c_str());
}

}  // namespace

std::int32_t CFX_SetWinIniState(LibraryState& state) {
  plat::Profiles& profiles = state.machine.profiles();
  IntlSettings intl;
  intl.iTime = profiles.GetProfileInt(kIntlSection, "iTime", intl.iTime);
  intl.iTLZero = profiles.GetProfileInt(kIntlSection, "iTLZero", intl.iTLZero);
  intl.sTime = ReadChar(profiles, "sTime", intl.sTime);
  intl.s1159 = profiles.GetProfileString(kIntlSection, "s1159", intl.s1159, kSuffixSize);
  intl.s2359 = profiles.GetProfileString(kIntlSection, "s2359", intl.s2359, kSuffixSize);
  intl.sShortDate =
      profiles.GetProfileString(kIntlSection, "sShortDate", intl.sShortDate, kPatternSize);
  intl.sThousand = ReadChar(profiles, "sThousand", intl.sThousand);
  intl.sDecimal = ReadChar(profiles, "sDecimal", intl.sDecimal);
  // The record is published as one value before the cpc.ini writes, so readers switch from all the
  // old settings to all the new ones at once.
  state.frame.intl.Set(intl);

  // Straight to the file, for the restore program: not a change the timer must notice.
  const std::string iniPath = state.frame.iniPath.Get();
  const auto write = [&](std::string_view key, const std::string& value) {
    profiles.WritePrivateProfileString("CPC", key, value, iniPath);
  };
  // Any non-zero iTime or iTLZero is written as 1, so a value of 2 read from WIN.INI becomes 1.
  write("iTime", intl.iTime != 0 ? "1" : "0");
  write("iTLZero", intl.iTLZero != 0 ? "1" : "0");
  write("sTime", std::string(1, intl.sTime));
  write("s1159", intl.s1159);
  write("s2359", intl.s2359);
  write("sShortDate", intl.sShortDate);
  profiles.WritePrivateProfileString(std::nullopt, std::nullopt, std::nullopt, iniPath);
  return 0;
}

std::optional<std::string> CFX_FormatDate(LibraryState& state, std::uint32_t value, bool withDate,
                                          bool withTime) {
  if (!withDate && !withTime) return std::nullopt;
  // A date makes the pattern upper case where it is kept, so later calls find it so.
  const IntlSettings intl = state.frame.intl.Update([withDate](IntlSettings& settings) {
    if (withDate) {
      std::transform(settings.sShortDate.begin(), settings.sShortDate.end(),
                     settings.sShortDate.begin(), Upper);
    }
    // Returns a copy made under the lock, so the formatting below runs without holding it.
    return settings;
  });
  std::string text;
  if (withDate) {
    text = FormatDatePart(intl.sShortDate, value);
    if (withTime) text += ' ';
  }
  if (withTime) text += FormatTimePart(intl, value);
  // Cuts the text to 127 characters, so the result and its terminator fit the 128 bytes the caller
  // provides.
  if (text.size() >= kFormattedDateSize) text.resize(kFormattedDateSize - 1);
  return text;
}

std::optional<char> CFX_GetSpecialChar(LibraryState& state, std::string_view name) {
  const IntlSettings intl = state.frame.intl.Get();
  if (name == "sThousand") return intl.sThousand;
  if (name == "sDecimal") return intl.sDecimal;
  if (name == "sTime") return intl.sTime;
  return std::nullopt;
}

std::optional<std::string> CFX_GetSpecialString(LibraryState& state, std::string_view name) {
  const IntlSettings intl = state.frame.intl.Get();
  if (name == "s1159") return intl.s1159;
  if (name == "s2359") return intl.s2359;
  return std::nullopt;
}

}  // namespace cfx
