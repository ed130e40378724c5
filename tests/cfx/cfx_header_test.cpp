/*
 * Checks from C++ that a C translation unit sees the public header identically: the same record
 * sizes and field offsets, and exports and constants that link and match.
 */
#include "cfx.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "tests/cfx/cfx_header_c.h"

namespace {

TEST(CfxHeaderTest, CAndCppSeeTheSameRecords) {
  std::size_t layout[CFX_C_LAYOUT_COUNT] = {};
  CfxLayoutSeenFromC(layout);
  const std::size_t expected[CFX_C_LAYOUT_COUNT] = {sizeof(CheckpointRecord),
                                                    offsetof(CheckpointRecord, description),
                                                    offsetof(CheckpointRecord, driveSet),
                                                    offsetof(CheckpointRecord, spaceKB),
                                                    sizeof(CFX_Schedule),
                                                    sizeof(CFX_ExcludeDirs),
                                                    sizeof(CFX_Transition),
                                                    offsetof(CFX_DriveParams, totalKB),
                                                    offsetof(CFX_DriveLimits, maxUse)};
  // The streamed index names the layout slot that differs.
  for (int i = 0; i < CFX_C_LAYOUT_COUNT; ++i) EXPECT_EQ(layout[i], expected[i]) << i;
  // The record's size is a pointer's size plus 280 bytes, so it changes only with the pointer
  // width.
  EXPECT_EQ(sizeof(CheckpointRecord), sizeof(void*) + 280);
}

TEST(CfxHeaderTest, ExportsLinkFromC) {
  EXPECT_EQ(CfxExportsLinkFromC(), 1);
}

}  // namespace
