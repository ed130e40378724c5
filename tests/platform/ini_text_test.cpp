/*
 * Checks IniText, which reads and edits text laid out like a Windows profile file. Lookups ignore
 * the case of sections and keys, trim spaces around values, drop one pair of quotes and take the
 * first of duplicate keys. Edits change only the lines they touch and copy the line end the text
 * already uses. The bool given with the text turns on ; comments after a value, and Options gives
 * the line end used when the text has none.
 */
#include "platform/standin/ini_text.h"

#include <gtest/gtest.h>

namespace plat::standin {
namespace {

TEST(IniTextTest, ReadsLikeTheWindowsProfileCalls) {
  IniText ini(
      "; written by another program\r\n"
      "\r\n"
      "[CPC]\r\n"
      "  keepDays =  3  \r\n"
      "KEEPDAYS=9\r\n"
      "quoted=\"  spaced  \"\r\n"
      "single='x'\r\n"
      "empty=\r\n"
      "noequals\r\n"
      "[Other]\r\n"
      "keepDays=7\r\n");
  // A line with no = is no key, so asking for it gives nullopt, just as a missing key or section
  // does.
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"CPC", "keepDays", "3"},  // trimmed; the first of duplicates wins
      {"cpc", "KEEPDAYS", "3"},  // no regard to case
      {"CPC", "quoted", "  spaced  "},
      {"CPC", "single", "x"},
      {"CPC", "empty", ""},
      {"CPC", "noequals", std::nullopt},
      {"CPC", "missing", std::nullopt},
      {"other", "keepdays", "7"},
      {"Missing", "keepDays", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

TEST(IniTextTest, EditsKeepEverythingElse) {
  const std::string text = "; comment\r\n[CPC]\r\nkeepDays=1\r\n\r\n[Other]\r\nx=1\r\n";
  IniText ini(text);
  ini.Set("cpc", "KEEPDAYS", "5");       // replaces in place, keeps the key's spelling
  ini.Set("CPC", "drives", "0000000C");  // new key after the last non-blank line of CPC
  ini.Set("New", "k", "v");              // new section at the end
  EXPECT_EQ(ini.Text(),
            "; comment\r\n[CPC]\r\nkeepDays=5\r\ndrives=0000000C\r\n\r\n[Other]\r\nx=1\r\n"
            "[New]\r\nk=v\r\n");
  // Delete tells whether it removed a line, so the second call finds nothing and gives false.
  EXPECT_TRUE(ini.Delete("CPC", "drives"));
  EXPECT_FALSE(ini.Delete("CPC", "drives"));
  EXPECT_TRUE(ini.DeleteSection("new"));
  // The whole [New] section goes, found without regard to case, while the blank line before
  // [Other] stays.
  EXPECT_EQ(ini.Text(), "; comment\r\n[CPC]\r\nkeepDays=5\r\n\r\n[Other]\r\nx=1\r\n");
}

TEST(IniTextTest, AddsToTextWithoutFinalLineEnd) {
  // The line end "\n" is copied from the text, and the missing end after x=1 is added before y=2
  // is appended.
  IniText ini("[A]\nx=1");
  ini.Set("A", "y", "2");
  ini.Set("B", "z", "3");
  EXPECT_EQ(ini.Text(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
  ini.AddSection("b");  // there already
  ini.AddSection("C");
  EXPECT_EQ(ini.Text(), "[A]\nx=1\ny=2\n[B]\nz=3\n[C]\n");
  // Empty text has no line end to copy, so the one in Options is used.
  IniText empty("", IniText::Options{false, "\n"});
  empty.Set("S", "k", "v");
  EXPECT_EQ(empty.Text(), "[S]\nk=v\n");
}

TEST(IniTextTest, InlineCommentsOnlyWhenAsked) {
  std::string text = "[system]\nplatform=98   ; 95, 98 or NT\nlabel=A;B\n";
  // A ; after spaces ends the value, but the ; in A;B has no space before it and stays part of the
  // value.
  EXPECT_EQ(IniText(text, true).Get("system", "platform"), "98");
  EXPECT_EQ(IniText(text, true).Get("system", "label"), "A;B");
  EXPECT_EQ(IniText(text, false).Get("system", "platform"), "98   ; 95, 98 or NT");
}

}  // namespace
}  // namespace plat::standin
