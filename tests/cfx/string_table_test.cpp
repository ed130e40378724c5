/*
 * Checks the string table itself: which ids hold text, the printf conversions each text expects in
 * order, its exact line breaks, blanks and percent signs, and how LoadString cuts a text to a
 * buffer size. The Conversions helper reduces a text to its conversion letters, so a format that
 * gains or loses a conversion shows up as a different string.
 */
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace cfx {
namespace {

/// The printf conversions of a text, in order ("%%" is none): "sc" for "%s ... %c".
std::string Conversions(std::string_view text) {
  std::string conversions;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    ++i;
    // A second '%' makes a literal percent sign, not a conversion.
    if (i < text.size() && text[i] == '%') continue;
    // Flags, width, precision and the l and h length letters are passed over, so "%-5ld" counts as
    // d.
    while (i < text.size() &&
           std::string_view("-+ #0123456789.lh").find(text[i]) != std::string_view::npos) {
      ++i;
    }
    // A '%' at the very end of the text records '?'.
    conversions += i < text.size() ? text[i] : '?';
  }
  return conversions;
}

TEST(StringTableTest, HoldsEveryIdButTheUnusedOnes) {
  for (std::uint32_t id = 0; id <= 70; ++id) {
    // Ids 1 to 69 have text except 25 and 68; 0 and 70 are empty.
    const bool used = id >= 1 && id <= 69 && id != 25 && id != 68;
    EXPECT_EQ(!StringText(StringId{id}).empty(), used) << "string " << id;
  }
}

// What each text is formatted with, in the order the arguments are passed. A text that gains or
// loses a conversion would make its callers pass the wrong arguments.
TEST(StringTableTest, FormatsTakeTheirArgumentsInThisOrder) {
  struct Case {
    std::uint32_t id;
    const char* conversions;
  } cases[] = {
      {1, "sss"}, {2, ""},    {3, ""},     {4, ""},    {6, "cd"},  {7, "s"},   {8, "s"},
      {9, ""},    {10, ""},   {11, "cs"},  {12, "s"},  {13, "sc"}, {14, "sc"}, {15, "c"},
      {16, "dc"}, {17, "c"},  {18, "c"},   {19, ""},   {20, "s"},  {21, "c"},  {22, "c"},
      {23, ""},   {24, ""},   {26, "cc"},  {27, ""},   {28, "c"},  {29, "c"},  {30, "d"},
      {31, ""},   {32, ""},   {33, ""},    {34, ""},   {35, ""},   {36, ""},   {37, ""},
      {38, "dc"}, {39, "dc"}, {40, "s"},   {41, ""},   {42, ""},   {43, "s"},  {44, "s"},
      {45, "s"},  {46, ""},   {47, "sds"}, {48, "s"},  {49, "sc"}, {50, "sc"}, {51, "s"},
      {52, "s"},  {53, "dd"}, {54, "s"},   {55, "sd"}, {56, "s"},  {57, ""},   {58, "s"},
      {59, ""},   {60, "sc"}, {61, "c"},   {62, ""},   {63, "d"},  {64, "c"},  {65, "c"},
      {66, "cs"}, {67, "c"},  {69, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Conversions(StringText(StringId{c.id})), c.conversions) << c.id;
}

TEST(StringTableTest, KeepsLineBreaksBlanksAndPercentSignsExactly) {
  struct Case {
    std::uint32_t id;
    std::string_view text;
  } cases[] = {
      {5, "% Free Space"},
      {31, "\n\nDo you want to try again?"},
      {41, "Please remove disk from drive A:."},
      {44, "%s was unable to set up Checkpoints on the following drive(s):\n"},
      {45,
       "\n\nIf you continue, %s will not enable monitoring of these drives,\nand will remove any "
       "existing Checkpoints from these drives.\n\n"},
      {55, "%s is unable to perform the restore. [error %d]"},
      {69, "MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(StringText(StringId{c.id}), c.text) << c.id;

  const std::string_view one = StringText(StringId::kSelectDrives);
  EXPECT_NE(one.find("hard drives.\r\n\r\nIf you monitor"), std::string_view::npos);
  // The doubled %% stays in the stored text, which is itself a format.
  EXPECT_NE(one.find("less than 10%% free space"), std::string_view::npos);
  EXPECT_NE(StringText(StringId::kNewVersionBootDisk).find("disk drive.  Otherwise,"),
            std::string_view::npos);
  EXPECT_NE(StringText(StringId::kFreeLimitDiscard).find("for that drive .\n\nEither"),
            std::string_view::npos);
  EXPECT_EQ(StringText(StringId::kSpaceLimitDiscard).back(), ' ');  // the checkpoint list follows
}

// LoadString keeps at most size - 1 characters for the terminator: the 18-character text fits in
// 19, loses its last letter in 18, and sizes 0 and 1 give an empty string.
TEST(StringTableTest, LoadStringCutsToTheBuffer) {
  EXPECT_EQ(LoadString(StringId::kInitialCheckpoint, 100), "Initial Checkpoint");
  EXPECT_EQ(LoadString(StringId::kInitialCheckpoint, 19),
            "Initial Checkpoint");  // exactly fits with its terminator
  EXPECT_EQ(LoadString(StringId::kInitialCheckpoint, 18), "Initial Checkpoin");
  EXPECT_EQ(LoadString(StringId::kInitialCheckpoint, 1), "");
  EXPECT_EQ(LoadString(StringId::kInitialCheckpoint, 0), "");
  EXPECT_EQ(LoadString(StringId{25}, 100), "");
  EXPECT_EQ(LoadString(StringId::kSelectDrives, 1000).size(),
            StringText(StringId::kSelectDrives).size());
}

}  // namespace
}  // namespace cfx
