// Injected faults: a call kind, a path pattern, the nth matching call, once or from then on.
#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// A fault counts only the matching calls made after it is added. The read before Add is not call
// 1, so nth 2 lands on the third read overall.
TEST(FaultsTest, NthMatchingCallOnceOrFromThenOn) {
  TestMachine m;
  Files& files = m->files();
  m.WriteFile("C:\\A.TXT", "a");
  auto read = [&] {
    std::string text;
    return ReadWholeFile(files, "C:\\A.TXT", text);
  };
  EXPECT_EQ(read(), 0u);  // calls before the fault do not count for it
  m->faults().Add({"CreateFile", "", 2, err::kSharingViolation, false});
  EXPECT_EQ(read(), 0u);
  EXPECT_EQ(read(), err::kSharingViolation);
  EXPECT_EQ(read(), 0u);  // once

  // This fault is persistent, so every matching call from its second one on fails until Clear.
  m->faults().Add({"CreateFile", "", 2, err::kAccessDenied, true});
  EXPECT_EQ(read(), 0u);
  EXPECT_EQ(read(), err::kAccessDenied);
  EXPECT_EQ(read(), err::kAccessDenied);  // from then on
  // Clear drops every fault, persistent ones included.
  m->faults().Clear();
  EXPECT_EQ(read(), 0u);
}

TEST(FaultsTest, MatchesKindExactlyAndPathAsAPattern) {
  TestMachine m;
  Files& files = m->files();
  m.WriteFile("C:\\VNTL\\CPS\\00001A\\CPC.HDR", "");
  m.WriteFile("C:\\VNTL\\CPS\\00001A\\000007.PAR", "");
  m.WriteFile("C:\\OTHER.TXT", "");
  m.WriteFile("C:\\MOVE.TXT", "");
  m->faults().Add({"DeleteFile", "c:\\vntl\\*.PAR", 1, err::kSharingViolation, true});
  m->faults().Add({"MoveFileEx", "", 1, err::kAccessDenied, true});
  // Neither of these paths ends in .PAR, so both deletes go through.
  EXPECT_EQ(files.DeleteFile("C:\\OTHER.TXT"), 0u);
  EXPECT_EQ(files.DeleteFile("C:\\VNTL\\CPS\\00001A\\CPC.HDR"), 0u);
  EXPECT_EQ(files.DeleteFile("C:\\Vntl\\Cps\\00001a\\000007.par"), err::kSharingViolation);
  EXPECT_EQ(files.DeleteFile("C:\\VNTL\\CPS\\..\\CPS\\00001A\\000007.PAR"), err::kSharingViolation);
  // The refused deletes left the file in place.
  EXPECT_TRUE(m.Exists("C:\\VNTL\\CPS\\00001A\\000007.PAR"));
  EXPECT_EQ(files.MoveFile("C:\\MOVE.TXT", "C:\\MOVED.TXT"), 0u);  // MoveFile is not MoveFileEx
  // ReplaceFile is refused by the MoveFileEx fault, so it is checked under that kind, while
  // MoveFile is not.
  EXPECT_EQ(files.ReplaceFile("C:\\MOVED.TXT", "C:\\X.TXT"), err::kAccessDenied);
}

// Each service asks Faults before it acts and counts the call under its kind, even with no fault
// set. One WriteWholeFile is one CreateFile and one WriteFile here.
TEST(FaultsTest, EveryServiceAsksFirstAndCountsItsCalls) {
  TestMachine m;
  Faults& faults = m->faults();
  Files& files = m->files();
  const std::uint64_t before = faults.TotalCount();
  ASSERT_EQ(WriteWholeFile(files, "C:\\A.TXT", "a"), 0u);
  EXPECT_EQ(faults.Count("CreateFile"), 1u);
  EXPECT_EQ(faults.Count("WriteFile"), 1u);

  faults.Add({"WriteFile", "C:\\A.TXT", 1, err::kDiskFull, false});
  EXPECT_EQ(WriteWholeFile(files, "C:\\A.TXT", "b"), err::kDiskFull);
  faults.Add({"ReadFile", "", 1, err::kNotReady, false});
  std::string text;
  EXPECT_EQ(ReadWholeFile(files, "C:\\A.TXT", text), err::kNotReady);
  faults.Add({"FindFirstFile", "C:\\*", 1, err::kNotEnoughMemory, false});
  std::vector<FindData> found;
  EXPECT_EQ(files.Find("C:\\*.*", found), err::kNotEnoughMemory);
  faults.Add({"GetDiskFreeSpace", "C:\\", 1, err::kNotReady, false});
  DiskFreeSpace space;
  EXPECT_EQ(m->volumes().GetDiskFreeSpace("C:\\", space), err::kNotReady);
  // The fault had nth 1 and is spent, so the same call now succeeds.
  EXPECT_EQ(m->volumes().GetDiskFreeSpace("C:\\", space), 0u);
  faults.Add({"GetProcAddress", "", 1, err::kProcNotFound, false});
  // With GetProcAddress failing, the lookup gives an empty function; the lookup that follows
  // works, and its result is called directly.
  EXPECT_FALSE(m->volumes().LookupDiskFreeSpaceEx());
  faults.Add({"GetDiskFreeSpaceEx", "", 1, err::kNotReady, false});
  DiskFreeSpaceEx bytes;
  EXPECT_EQ(m->volumes().LookupDiskFreeSpaceEx()("C:\\", bytes), err::kNotReady);
  faults.Add({"GetWindowsDirectory", "", 1, err::kInsufficientBuffer, false});
  std::string folder;
  EXPECT_EQ(m->system().GetWindowsDirectory(folder), err::kInsufficientBuffer);
  faults.Add({"ExitWindowsEx", "", 1, err::kAccessDenied, false});
  EXPECT_EQ(m->system().ExitWindows(exit_windows::kReboot), err::kAccessDenied);
  // Well over ten calls ran since the first write, each counted under its kind, so the total has
  // grown by more than ten.
  EXPECT_GT(faults.TotalCount(), before + 10);
}

}  // namespace
}  // namespace plat::standin
