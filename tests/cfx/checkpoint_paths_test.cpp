/*
 * Checks the path builders that turn the one stored checkpoint root into paths on any drive, and
 * the hex reader that gets a checkpoint number back from a folder name. Each builder puts the
 * letter for the drive index in place of the root's own letter, then adds the number as upper-case
 * hex, any folder-state suffix, and the header or marker file name. When the root is unset or the
 * drive index is outside 0 to 25, every builder gives an empty string.
 */
#include "frame/checkpoint_paths.h"

#include "frame/text_format.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

// 26 is 0x1A and becomes 00001A, so six digits is a minimum width: 0x1234567 keeps all seven of
// its digits. Space markers pad their value to eight digits, so 0x800 gives 00000800. A parent
// marker is named after the parent's number and sits inside the child's folder.
TEST(CheckpointPathsTest, EachDriveGetsItsOwnPathsFromTheSharedRoot) {
  TestMachine machine;
  LibraryState state(machine.machine());
  // The root is stored with C:, and index 3 gives D: because the letters count from A at index 0.
  state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  const int d = 3;
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {CheckpointRootOf(state, DriveIndex(d)), "D:\\VNTL\\CPS"},
      {CheckpointRootOf(state, DriveIndex(0)), "A:\\VNTL\\CPS"},
      {CheckpointFolder(state, DriveIndex(d), 26), "D:\\VNTL\\CPS\\00001A"},
      {CheckpointFolder(state, DriveIndex(d), 26, FolderState::kDiscarded),
       "D:\\VNTL\\CPS\\00001A.XXX"},
      {CheckpointFolder(state, DriveIndex(d), 26, FolderState::kDiscarding),
       "D:\\VNTL\\CPS\\00001A.DIS"},
      {CheckpointFolder(state, DriveIndex(d), 26, FolderState::kDeleting),
       "D:\\VNTL\\CPS\\00001A.DEL"},
      {CheckpointFolder(state, DriveIndex(d), 0x1234567), "D:\\VNTL\\CPS\\1234567"},
      {CheckpointHeaderPath(state, DriveIndex(d), 1), "D:\\VNTL\\CPS\\000001\\CPC.HDR"},
      {CheckpointHeaderPath(state, DriveIndex(d), 1, FolderState::kDiscarded),
       "D:\\VNTL\\CPS\\000001.XXX\\CPC.HDR"},
      {ParentMarkerPath(state, DriveIndex(d), 8, 7), "D:\\VNTL\\CPS\\000008\\000007.PAR"},
      {SpaceMarkerPath(state, DriveIndex(d), 26, 0x800), "D:\\VNTL\\CPS\\00001A\\00000800.spc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(state.frame.checkpointRoot.Get(), "C:\\VNTL\\CPS");  // never overwritten
}

// With no root set, every builder has nothing to build on and gives "", whatever the drive.
TEST(CheckpointPathsTest, NoPathsBeforeTheRootIsKnownOrForADriveOutOfRange) {
  TestMachine machine;
  LibraryState state(machine.machine());
  EXPECT_EQ(CheckpointRootOf(state, DriveIndex(2)), "");
  EXPECT_EQ(CheckpointFolder(state, DriveIndex(2), 1), "");
  EXPECT_EQ(CheckpointHeaderPath(state, DriveIndex(2), 1), "");
  EXPECT_EQ(ParentMarkerPath(state, DriveIndex(2), 2, 1), "");
  EXPECT_EQ(SpaceMarkerPath(state, DriveIndex(2), 1, 0), "");

  state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  EXPECT_EQ(CheckpointRootOf(state, DriveIndex(-1)), "");
  // There are 26 letters, so index 26 would be one past Z, and -1 is below A: both give "".
  EXPECT_EQ(CheckpointRootOf(state, DriveIndex(26)), "");
  EXPECT_EQ(ParentMarkerPath(state, DriveIndex(26), 2, 1), "");
}

// Reading stops at the first character that is not a hex digit, and letters count in either case.
// So "0x1A" gives 0 from its leading zero alone. A name with no leading hex digit gives nullopt,
// even when the digits come after a space or a dot. Values above 32 bits stay at 0xFFFFFFFF.
TEST(CheckpointPathsTest, AFolderNameGivesTheHexNumberItStartsWith) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> number;
  } cases[] = {
      {"00001A", 26},
      {"00001a.xxx", 26},
      {"000018.DIS", 24},
      {"FFFFFF", 0xFFFFFF},
      {"1A2B", 0x1A2B},
      {"7FFFFFFF", 0x7FFFFFFF},
      {"FFFFFFFF", 0xFFFFFFFF},
      {"100000001A", 0xFFFFFFFF},  // too large: never a small number by wrapping round
      {"0x1A", 0},
      {"JUNK", std::nullopt},
      {".XXX", std::nullopt},
      {"", std::nullopt},
      {" 1A", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadHex(c.name), c.number) << c.name;
}

}  // namespace
}  // namespace cfx
