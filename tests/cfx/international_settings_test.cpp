// Dates and times by the international settings: the settings read from WIN.INI and copied into
// cpc.ini, the date patterns, the 12- and 24-hour clocks, the separators and suffixes, and
// their exports.
#include "frame/international_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfx.h"
#include "frame/process_state.h"
#include "tests/cfx/dos_date_time.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::LocateProduct;

// A weekday afternoon in 1999, so the default clock shows PM and a two-digit year shows "99".
const std::uint32_t kNovember10 = DosDateTime(1999, 11, 10, 14, 5);

// Each test gets a fresh installed machine and a library state pointed at it, so the cpc.ini and
// error log that the settings code writes start the same every time.
class InternationalSettingsTest : public ::testing::Test {
 protected:
  // LocateProduct runs in the body, after both members exist, so `state` is already bound to
  // `machine`.
  InternationalSettingsTest() { LocateProduct(state); }

  /// WIN.INI with `intl` as its [intl] section, read by the library.
  void UseWinIni(const std::string& intl) {
    // The whole file is written each time, so only the keys given here are in [intl], and every
    // other setting falls back to its default. The [windows] section comes first, so [intl] is not
    // the file's only section.
    machine.WriteFile("C:\\WINDOWS\\WIN.INI", "[windows]\nload=\n[intl]\n" + intl);
    EXPECT_EQ(CFX_SetWinIniState(state), 0);
  }

  // CFX_FormatDate gives no text when neither date nor time is asked for. That case shows up here
  // as "<nothing>" so it can be compared like any other string.
  std::string Formatted(std::uint32_t value, bool withDate = true, bool withTime = true) {
    return CFX_FormatDate(state, value, withDate, withTime).value_or("<nothing>");
  }

  // `machine` must be declared before `state`, because members are built in declaration order and
  // `state` is built from `machine.machine()`.
  InstalledMachine machine;
  LibraryState state{machine.machine()};
};

TEST_F(InternationalSettingsTest, InitialSettingsGiveMonthDayYearAndTheTwelveHourClock) {
  // Without reading WIN.INI the library uses MM/DD/YY and the 12-hour clock with a leading zero
  // and AM/PM. A time alone or a date alone drops the blank between them.
  EXPECT_EQ(Formatted(kNovember10), "11/10/99 02:05 PM");
  EXPECT_EQ(Formatted(kNovember10, true, false), "11/10/99");
  EXPECT_EQ(Formatted(kNovember10, false, true), "02:05 PM");
  EXPECT_EQ(Formatted(kNovember10, false, false), "<nothing>");
}

TEST_F(InternationalSettingsTest, DatesFollowTheShortDatePattern) {
  struct Case {
    const char* pattern;
    std::uint32_t value;
    const char* text;
  } cases[] = {
      {"d.M.yyyy", DosDateTime(2000, 3, 5, 0, 0), "5.3.2000"},
      {"dd.MM.yy", DosDateTime(2000, 3, 5, 0, 0), "05.03.00"},  // the year 2000 with YY
      {"MM/DD/YY", DosDateTime(1980, 1, 1, 0, 0), "01/01/80"},
      {"yyy-MMM-ddd", DosDateTime(2107, 12, 31, 0, 0), "2107-12-31"},
      {"y/m/d", DosDateTime(1999, 11, 10, 0, 0), "1999/11/10"},
      {"YYYYMMDD", DosDateTime(1999, 11, 10, 0, 0), "19991110"},
      {"Date: d, m", DosDateTime(1999, 7, 4, 0, 0), "4ATE: 4, 7"},  // every D is the day
  };
  // Each case rewrites WIN.INI with a single pattern. From the table: a single d or M gives the
  // number without padding, doubled gives two digits, y alone or in threes and fours gives the
  // full year, and yy gives two digits. Letters other than D, M and Y come out in upper case, as
  // "4ATE" shows.
  for (const Case& c : cases) {
    UseWinIni(std::string("sShortDate=") + c.pattern + "\n");
    EXPECT_EQ(Formatted(c.value, true, false), c.text) << c.pattern;
  }
}

TEST_F(InternationalSettingsTest, ThePatternIsKeptInUpperCaseOnceADateIsFormatted) {
  UseWinIni("sShortDate=d.M.yyyy\n");
  // cpc.ini gets the pattern in its case as read. The library's copy is raised to upper case only
  // when a date is formatted, and formatting a time alone does not do it.
  EXPECT_EQ(machine.IniValue("sShortDate"), "d.M.yyyy");  // copied as read
  EXPECT_EQ(state.frame.intl.Get().sShortDate, "d.M.yyyy");
  Formatted(kNovember10, false, true);  // a time alone leaves it
  EXPECT_EQ(state.frame.intl.Get().sShortDate, "d.M.yyyy");
  EXPECT_EQ(Formatted(DosDateTime(2000, 3, 5, 0, 0), true, false), "5.3.2000");
  EXPECT_EQ(state.frame.intl.Get().sShortDate, "D.M.YYYY");
}

TEST_F(InternationalSettingsTest, TimesFollowTheClockSettings) {
  struct Case {
    const char* intl;
    int hour;
    int minute;
    const char* text;
  } cases[] = {
      {"", 0, 30, "12:30 AM"},
      {"", 12, 0, "12:00 PM"},
      {"", 11, 59, "11:59 AM"},
      {"iTLZero=0\n", 14, 5, "2:05 PM"},
      {"iTLZero=0\n", 10, 5, "10:05 AM"},
      {"iTime=1\n", 14, 5, "14:05 "},  // the blank stays without a suffix
      {"iTime=1\niTLZero=0\n", 0, 7, "0:07 "},
      {"iTime=2\n", 23, 59, "23:59 "},
      {"sTime=.\ns1159=vorm.\ns2359=nachm.\n", 21, 45, "09.45 nachm."},
      {"s2359=afternoon\n", 13, 0, "01:00 afterno"},  // cut to 7 characters
  };
  // SCOPED_TRACE names the failing [intl] text, since several cases share the empty one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intl);
    UseWinIni(c.intl);
    EXPECT_EQ(Formatted(DosDateTime(1999, 11, 10, c.hour, c.minute), false, true), c.text);
  }
  UseWinIni("iTime=1\n");
  // With the 24-hour clock the blank before the empty suffix still ends the full text.
  EXPECT_EQ(Formatted(kNovember10), "11/10/99 14:05 ");
}

TEST_F(InternationalSettingsTest, TheSettingsAreCopiedIntoTheIniFileWithoutMarkingItChanged) {
  // iTime=2 is copied into cpc.ini as "1". sThousand and sDecimal are read but not copied. The
  // copy does not set iniChanged.
  UseWinIni(
      "iTime=2\niTLZero=0\nsTime=.\ns1159=vorm.\ns2359=nachm.\nsShortDate=dd.MM.yyyy\n"
      "sThousand=.\nsDecimal=,\n");
  const struct {
    const char* key;
    const char* value;
  } expected[] = {{"iTime", "1"},          {"iTLZero", "0"},      {"sTime", "."},
                  {"s1159", "vorm."},      {"s2359", "nachm."},   {"sShortDate", "dd.MM.yyyy"},
                  {"sThousand", "<none>"}, {"sDecimal", "<none>"}};
  for (const auto& e : expected) EXPECT_EQ(machine.IniValue(e.key), e.value) << e.key;
  EXPECT_EQ(state.frame.iniChanged, 0);
}

TEST_F(InternationalSettingsTest, WithoutWinIniTheDefaultsAreCopied) {
  // No WIN.INI was written, so the defaults are what gets copied into cpc.ini.
  EXPECT_EQ(CFX_SetWinIniState(state), 0);
  EXPECT_EQ(machine.IniValue("iTime"), "0");
  EXPECT_EQ(machine.IniValue("iTLZero"), "1");
  EXPECT_EQ(machine.IniValue("sTime"), ":");
  EXPECT_EQ(machine.IniValue("sShortDate"), "MM/DD/YY");
  EXPECT_EQ(Formatted(kNovember10), "11/10/99 02:05 PM");
}

TEST_F(InternationalSettingsTest, EmptyOneCharacterSettingsKeepTheirDefaults) {
  // A one-character setting given empty keeps its default, while an empty suffix is taken as
  // empty. That is why 09:05 is followed only by the blank.
  UseWinIni("sTime=\nsThousand=\nsDecimal=\ns1159=\n");
  EXPECT_EQ(CFX_GetSpecialChar(state, "sTime"), ':');
  EXPECT_EQ(CFX_GetSpecialChar(state, "sThousand"), ',');
  EXPECT_EQ(CFX_GetSpecialChar(state, "sDecimal"), '.');
  EXPECT_EQ(CFX_GetSpecialString(state, "s1159"), "");  // a suffix may be empty
  EXPECT_EQ(Formatted(DosDateTime(1999, 11, 10, 9, 5), false, true), "09:05 ");
}

TEST_F(InternationalSettingsTest, SpecialSettingsAreFoundByTheirExactNames) {
  // Names match exactly, case included. GetSpecialChar answers only for sThousand, sDecimal and
  // sTime, GetSpecialString only for s1159 and s2359, and an empty name matches neither.
  UseWinIni("sThousand=.\nsDecimal=,\nsTime=h\ns1159=am\ns2359=pm\n");
  struct Case {
    const char* name;
    std::optional<char> character;
    std::optional<std::string> text;
  } cases[] = {
      {"sThousand", '.', std::nullopt},      {"sDecimal", ',', std::nullopt},
      {"sTime", 'h', std::nullopt},          {"stime", std::nullopt, std::nullopt},
      {"STIME", std::nullopt, std::nullopt}, {"s1159", std::nullopt, "am"},
      {"s2359", std::nullopt, "pm"},         {"S2359", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFX_GetSpecialChar(state, c.name), c.character) << c.name;
    EXPECT_EQ(CFX_GetSpecialString(state, c.name), c.text) << c.name;
  }
}

TEST_F(InternationalSettingsTest, TheExportsFillTheCallersBuffers) {
  // ExportScope makes `state` the one the argument-less exports work on.
  ExportScope scope(state);
  EXPECT_EQ(::CFX_SetWinIniState(), 0);
  char text[CFX_DATE_TEXT_SIZE];
  // Filling the buffer with 'x' shows which calls write into it: with no date and no time, the
  // first byte stays 'x'.
  std::memset(text, 'x', sizeof text);
  ::CFX_FormatDate(text, kNovember10, 1, 1);
  EXPECT_STREQ(text, "11/10/99 02:05 PM");
  std::memset(text, 'x', sizeof text);
  ::CFX_FormatDate(text, kNovember10, 0, 0);  // nothing written
  EXPECT_EQ(text[0], 'x');
  ::CFX_FormatDate(nullptr, kNovember10, 1, 1);

  // The longest pattern: full years and two-digit months, one after the other.
  UseWinIni("sShortDate=YMYMYMYMYMYMYMYMYMYMYMYMYMYMYMY\n");
  std::memset(text, 'x', sizeof text);
  ::CFX_FormatDate(text, DosDateTime(2107, 12, 31, 23, 59), 1, 1);
  EXPECT_EQ(std::strlen(text), 16u * 4 + 15u * 2 + 1 + 8);  // "11:59 PM"
  EXPECT_LT(std::strlen(text), std::size_t{CFX_DATE_TEXT_SIZE});

  char separator = 'x';
  // The exported getters return 1 and write the result only for an exact name. A wrong case, a
  // null name or a null output pointer gives 0, and the output is left as it was.
  EXPECT_EQ(::CFX_GetSpecialChar("sTime", &separator), 1);
  EXPECT_EQ(separator, ':');
  separator = 'x';
  EXPECT_EQ(::CFX_GetSpecialChar("stime", &separator), 0);
  EXPECT_EQ(separator, 'x');
  EXPECT_EQ(::CFX_GetSpecialChar(nullptr, &separator), 0);
  EXPECT_EQ(::CFX_GetSpecialChar("sTime", nullptr), 0);

  char suffix[CFX_SPECIAL_STRING_SIZE];
  // s2359 was never set in this test's WIN.INI, so its default "PM" comes back.
  EXPECT_EQ(::CFX_GetSpecialString("s2359", suffix), 1);
  EXPECT_STREQ(suffix, "PM");
  EXPECT_EQ(::CFX_GetSpecialString("s0000", suffix), 0);
  EXPECT_EQ(::CFX_GetSpecialString("s1159", nullptr), 0);
}

}  // namespace
}  // namespace cfx
