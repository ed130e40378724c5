// `tolvane list` and `tolvane` without a command: the catalogue as a table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/frontend/tolvane_runner.h"

namespace tolvane::test {
namespace {

using ::testing::HasSubstr;

/// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // Splits on '\n'. A final newline adds no empty line, but two newlines in a row give an empty
  // one. For example, "a\n\nb\n" gives {"a", "", "b"}: end is 1, then 2, then 4, and start reaches
  // 5, the size.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The two creates make three checkpoints. lines[1] is the row under the heading, and lines[5] is
// the blank line before the legend.
TEST(List, ShowsTheCheckpointsNewestFirstWithTheCurrentLine) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Before the update"}).code, 0);
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "After the update"}).code, 0);

  RunResult result = tolvane.OnMachine({"list"});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_GE(lines.size(), 7u) << result.out;
  // MatchesRegex must match the whole line, unlike ContainsRegex.
  EXPECT_THAT(lines[0], ::testing::MatchesRegex(" *# +Date +Description +Drives +C: +D:"));
  // The newest checkpoint comes first and is marked "*", the current one in the legend; the older
  // ones carry "+".
  EXPECT_THAT(lines[2],
              ::testing::MatchesRegex("3\\*  11/10/1999 2:05 PM  After the update    C: D: .*"));
  EXPECT_THAT(lines[3],
              ::testing::MatchesRegex("2\\+  11/10/1999 2:05 PM  Before the update   C: D: .*"));
  EXPECT_THAT(lines[4],
              ::testing::MatchesRegex("1\\+  11/10/1999 2:05 PM  Initial Checkpoint  C: D: .*"));
  EXPECT_EQ(lines[5], "");
  EXPECT_THAT(lines[6], HasSubstr("* the current checkpoint"));
  // Every column lines up under its heading.
  const std::size_t drives = lines[0].find("Drives");
  // In each row the drive list starts at the byte offset of the Drives heading.
  for (std::size_t row = 2; row <= 4; ++row) EXPECT_EQ(lines[row].find("C: D:"), drives);
}

TEST(List, TheOverviewShowsTheDrivesAndTheCatalogue) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  RunResult result = tolvane.OnMachine({});
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("Drive  Label"));
  EXPECT_THAT(result.out, HasSubstr("Initial Checkpoint"));
  EXPECT_THAT(result.out, ::testing::ContainsRegex("C: +SYSTEM .* yes\n"));
}

TEST(List, TextsFromTheMachineReachTheTerminalPrintable) {
  TolvaneRunner tolvane;
  tolvane.InitMachine();
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "Plain"}).code, 0);
  // The second create is checkpoint 3, with a valid UTF-8 description; checkpoint 2, "Plain", is
  // then rewritten on both drives.
  ASSERT_EQ(tolvane.OnMachine({"create", "-d", "caf\xC3\xA9 cr\xC3\xA8me"}).code, 0);
  // Another program wrote checkpoint 2's header: escape sequences, the byte 0x9B (a control
  // sequence introducer to some terminals) and bytes that are not UTF-8.
  for (const char* drive : {"C", "D"}) {
    const std::string header = std::string(drive) + ":\\VNTL\\CPS\\000002\\CPC.HDR";
    std::string text = tolvane.DriveFile(header);
    // Everything up to and including the first tab of the header is kept, and the rest is
    // replaced. With no tab, find gives npos, npos + 1 wraps to 0, and the header becomes only the
    // new text.
    text = text.substr(0, text.find('\t') + 1) +
           "\x1B]0;owned\x07\x9B"
           "2Jcaf\xE9";
    tolvane.WriteDriveFile(header, text);
  }
  RunResult result = tolvane.OnMachine({"list"});
  EXPECT_EQ(result.code, 0) << result.err;
  // None of the raw bytes reaches the terminal. The cast prints the failing byte as a number.
  for (char raw : {'\x1B', '\x07', '\x9B', '\xE9'}) {
    EXPECT_EQ(result.out.find(raw), std::string::npos) << static_cast<int>(raw);
  }
  // ESC and BEL appear as \x escapes. The lone 0x9B and the Latin-1 0xE9 are not UTF-8, so each
  // becomes U+FFFD.
  EXPECT_THAT(result.out, HasSubstr("\\x1B]0;owned\\x07\xEF\xBF\xBD"
                                    "2Jcaf\xEF\xBF\xBD"));
  // Columns line up by characters, not bytes.
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_GE(lines.size(), 5u);
  const std::size_t drives = lines[0].find("Drives");
  // Counts the bytes before the offset that are not UTF-8 continuation bytes (10xxxxxx). For
  // example, "caf\xEF\xBF\xBD" is 6 bytes and 4 characters.
  auto column = [](const std::string& line, std::size_t bytes) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++characters;
    }
    return characters;
  };
  // Rows 2 to 4 include checkpoint 2 with its replaced description and checkpoint 3 with its
  // two-byte characters. Their drive lists must line up by character count, not by byte offset.
  for (std::size_t row = 2; row <= 4; ++row) {
    EXPECT_EQ(column(lines[row], lines[row].find("C: D:")), drives) << lines[row];
  }
}

}  // namespace
}  // namespace tolvane::test
