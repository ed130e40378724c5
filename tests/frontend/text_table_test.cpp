/*
 * Checks TextTable's rendering: each column is padded to its widest cell, aligned as declared,
 * underlined with dashes under its heading, and kept two spaces from the next.
 */
#include "frontend/text_table.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(TextTable, AlignsColumnsUnderTheirHeadings) {
  TextTable table({{"#", TextTable::Align::kRight},
                   {"Description", TextTable::Align::kLeft},
                   {"C:", TextTable::Align::kRight}});
  table.AddRow({"1", "Initial Checkpoint", "12 KB"});
  table.AddRow({"12", "", "1.5 MB"});
  table.AddRow({"3"});  // missing cells are empty; no trailing blanks
  // Widths come from the widest cells: "Initial Checkpoint" makes Description 18 wide, and "1.5
  // MB" makes C: 6 wide.
  EXPECT_EQ(table.Render(),
            " #  Description             C:\n"
            "--  ------------------  ------\n"
            " 1  Initial Checkpoint   12 KB\n"
            "12                      1.5 MB\n"
            " 3\n");
}

}  // namespace
}  // namespace tolvane
