/*
 * Checks that Format builds printf-style text without a length limit, with an empty result and a
 * 5000-character argument alike.
 */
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

}  // namespace
}  // namespace cfx
