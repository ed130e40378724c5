#include "frame/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace cfx {
namespace {

TEST(TextFormatTest, FormatsWithoutLengthLimit) {
  EXPECT_EQ(Format("%c%s\\%06X", 'D', ":\\VNTL\\CPS", 26u), "D:\\VNTL\\CPS\\00001A");
  EXPECT_EQ(Format("%s", ""), "");
  const std::string longText(5000, 'x');
  EXPECT_EQ(Format("[%x] %s", 2u, longText.c_str()), "[2] " + longText);
}

TEST(TextFormatTest, FormatCutLeavesWhatABufferOfThatSizeHolds) {
  EXPECT_EQ(FormatCut(8, "%s", "Scheduled Checkpoint"), "Schedul");
  EXPECT_EQ(FormatCut(21, "%s", "Scheduled Checkpoint"), "Scheduled Checkpoint");
  EXPECT_EQ(FormatCut(1, "%d", 42), "");
  EXPECT_EQ(FormatCut(0, "%d", 42), "");
}

}  // namespace
}  // namespace cfx
