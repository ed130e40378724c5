// Texts of the string table formatted with their arguments, cut to the buffer, and left
// unformatted when the arguments do not fit the text.
#include "resources/string_format.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "resources/string_table.h"

namespace cfx {
namespace {

TEST(StringFormatTest, FormatsTheTextWithItsArguments) {
  EXPECT_EQ(FormatString(StringId::kDeletingCaption, 200, "Tolvane"),
            "Tolvane - Deleting Checkpoints");
  EXPECT_EQ(FormatString(StringId::kSizingCheckpoint, 300, std::int32_t{26}, 'D'),
            "Sizing Checkpoint 26 on drive D:");
  EXPECT_EQ(FormatString(StringId::kRemovingCheckpoint, 300, -1, 'Z'),
            "Removing Checkpoint -1 from drive Z:");
  EXPECT_EQ(FormatString(StringId::kInitialCheckpoint, 100), "Initial Checkpoint");
  // Shown as it is: no conversion.
  EXPECT_EQ(FormatString(StringId::kFreePercentColumn, 100), "% Free Space");
}

TEST(StringFormatTest, CutsTheTextAsABufferOfThatSizeHoldsIt) {
  EXPECT_EQ(FormatString(StringId::kRemovingCheckpoint, 12, 26, 'D'), "Removing Ch");
  EXPECT_EQ(FormatString(StringId::kDeletingCaption, 1, "Tolvane"), "");
  EXPECT_EQ(FormatString(StringId::kDeletingCaption, 0, "Tolvane"), "");
  // The text is cut before it is formatted, as LoadString cuts it: "%s - " and the name.
  EXPECT_EQ(FormatString(StringId::kDeletingCaption, 6, "Tolvane"), "Tolva");
}

TEST(StringFormatTest, ArgumentsThatDoNotFitLeaveTheTextUnformatted) {
  EXPECT_EQ(FormatString(StringId::kSizingCheckpoint, 300, "26", 'D'),
            "Sizing Checkpoint %d on drive %c:");
  EXPECT_EQ(FormatString(StringId::kSizingCheckpoint, 300, 26),
            "Sizing Checkpoint %d on drive %c:");
  EXPECT_EQ(FormatString(StringId::kDeletingCaption, 200, 7), "%s - Deleting Checkpoints");
  EXPECT_EQ(FormatString(StringId::kInitialCheckpoint, 100, 7), "Initial Checkpoint");
  EXPECT_EQ(FormatString(StringId{999}, 100, 7), "");
}

}  // namespace
}  // namespace cfx
