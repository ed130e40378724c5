#include "frontend/printable.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(Printable, ShowsControlCharactersAndReplacesWhatIsNotUtf8) {
  struct Case {
    std::string text;
    std::string printable;
  };
  const Case cases[] = {
      {"Before the update", "Before the update"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // valid UTF-8 stays
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"del\x7F", "del\\x7F"},
      {"csi \xC2\x9B"
       "2J",
       "csi \\u009B2J"},  // a C1 control as UTF-8
      {"csi \x9B"
       "2J",
       "csi \xEF\xBF\xBD"
       "2J"},                                                  // the byte 0x9B alone
      {"latin \xE9t\xE9", "latin \xEF\xBF\xBDt\xEF\xBF\xBD"},  // not UTF-8
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.printable) << c.text;
}

TEST(Printable, CountsCharactersAndDropsOneCutShort) {
  EXPECT_EQ(CharacterCount("abc"), 3u);
  EXPECT_EQ(CharacterCount("caf\xC3\xA9"), 4u);
  EXPECT_EQ(CharacterCount("\xE2\x82\xAC\xF0\x9F\x98\x80"), 2u);
  EXPECT_EQ(CharacterCount("\xFF\xFE"), 2u);  // each invalid byte counts one

  const std::string text = "ab\xC3\xA9\xE2\x82\xAC";  // a b e-acute euro: 7 bytes
  EXPECT_EQ(WithoutCutCharacter(text.substr(0, 6)), "ab\xC3\xA9");
  EXPECT_EQ(WithoutCutCharacter(text.substr(0, 3)), "ab");
  EXPECT_EQ(WithoutCutCharacter(text), text);

  EXPECT_EQ(UnfitForDescription("Before the update"), "");
  EXPECT_EQ(UnfitForDescription("caf\xC3\xA9"), "");
  EXPECT_NE(UnfitForDescription("a\tb"), "");
  EXPECT_NE(UnfitForDescription("\xC2\x9B"), "");
  EXPECT_NE(UnfitForDescription("caf\xE9"), "");
}

}  // namespace
}  // namespace tolvane
