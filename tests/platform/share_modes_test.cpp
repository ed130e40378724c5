// Share modes: an open that does not share keeps other opens, deletions and renames out, in
// other threads and in other processes of the machine.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/file_probe.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::Probe;
using tolvane::test::TestMachine;

// R and W shorten the access bits so that each case row fits on one line; an access of 0 asks for
// neither.
constexpr std::uint32_t R = access::kRead;
constexpr std::uint32_t W = access::kWrite;

// Every test here uses the same file, and this open succeeds only if the file already exists. The
// handle lands in file, and the returned Error is 0 on success.
Error OpenIn(Files& files, std::uint32_t access, std::uint32_t share, std::unique_ptr<File>& file) {
  return files.Open("C:\\CPC.INI", access, share, Disposition::kOpenExisting, attr::kNormal, file);
}

TEST(ShareModeTest, SecondOpenInAnotherThread) {
  TestMachine m;
  m.WriteFile("C:\\CPC.INI", "[CPC]");
  Files& files = m->files();
  struct Case {
    std::uint32_t access1, share1, access2, share2;
    Error expected;
  } cases[] = {
      {R, share::kNone, R, share::kRead, err::kSharingViolation},
      {R, share::kRead, R, share::kRead, 0},
      {R, share::kRead, W, share::kRead | share::kWrite, err::kSharingViolation},
      {R, share::kRead | share::kWrite, W, share::kRead | share::kWrite, 0},
      {R, share::kRead, R, share::kNone, err::kSharingViolation},
      {W, share::kRead, R, share::kRead, err::kSharingViolation},
      {W, share::kRead | share::kWrite, R | W, share::kRead | share::kWrite, 0},
      {0, share::kNone, R | W, share::kNone, 0},  // an open without access keeps nobody out
      {R | W, share::kNone, 0, share::kNone, 0},
  };
  // Each case starts with the file free: first is declared inside the loop, so its handle is
  // released before the next case opens. For example, the first row holds a read that shares
  // nothing, so a later read that shares read is refused.
  for (const Case& c : cases) {
    std::unique_ptr<File> first;
    ASSERT_EQ(OpenIn(files, c.access1, c.share1, first), 0u);
    Error second = 0;
    // The lambda captures by reference, and join() returns before second is read, so no lock is
    // needed. The thread's own handle is released when the lambda ends.
    std::thread([&] {
      std::unique_ptr<File> file;
      second = OpenIn(files, c.access2, c.share2, file);
    }).join();
    EXPECT_EQ(second, c.expected) << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                  << c.share2;
  }
  // Once the first handle is closed, the file is free again.
  std::unique_ptr<File> file;
  EXPECT_EQ(OpenIn(files, R | W, share::kNone, file), 0u);
}

// The held handle shares read and write but not deletion, so the delete, the rename and the
// replacement that involve the file are all refused, and both files stay where they were.
TEST(ShareModeTest, DeletionAndRenameNeedDeleteSharing) {
  TestMachine m;
  m.WriteFile("C:\\CPC.INI", "[CPC]");
  m.WriteFile("C:\\OTHER.INI", "");
  Files& files = m->files();
  std::unique_ptr<File> held;
  ASSERT_EQ(OpenIn(files, R, share::kRead | share::kWrite, held), 0u);
  EXPECT_EQ(files.DeleteFile("C:\\CPC.INI"), err::kSharingViolation);
  EXPECT_EQ(files.MoveFile("C:\\CPC.INI", "C:\\CPC.OLD"), err::kSharingViolation);
  EXPECT_EQ(files.ReplaceFile("C:\\OTHER.INI", "C:\\CPC.INI"), err::kSharingViolation);
  EXPECT_TRUE(m.Exists("C:\\CPC.INI"));
  EXPECT_TRUE(m.Exists("C:\\OTHER.INI"));
  // Reusing held replaces the handle that lacked delete sharing. The move below can succeed only
  // because the handle left in held shares deletion.
  ASSERT_EQ(OpenIn(files, R, share::kRead | share::kWrite | share::kDelete, held), 0u);
  EXPECT_EQ(files.MoveFile("C:\\CPC.INI", "C:\\CPC.OLD"), 0u);
  EXPECT_EQ(files.DeleteFile("C:\\CPC.OLD"), 0u);
}

TEST(ShareModeTest, HoldsAcrossProcesses) {
  TestMachine m;
  m.WriteFile("C:\\CPC.INI", "[CPC]");
  Files& files = m->files();
  {
    std::unique_ptr<File> held;
    ASSERT_EQ(OpenIn(files, R | W, share::kNone, held), 0u);
    // The lower-case path still runs into the handle held here, so paths are matched without
    // regard to case. Probe returns the other process's error as an int.
    EXPECT_EQ(Probe(m, "read", "c:\\cpc.ini"), static_cast<int>(err::kSharingViolation));
    EXPECT_EQ(Probe(m, "delete", "C:\\CPC.INI"), static_cast<int>(err::kSharingViolation));
    // A read that shares only read would be refused next to a handle that shares nothing, so this
    // open succeeding shows that the earlier handle in held no longer counts.
    ASSERT_EQ(OpenIn(files, R, share::kRead, held), 0u);
    EXPECT_EQ(Probe(m, "read", "C:\\CPC.INI"), 0);
    EXPECT_EQ(Probe(m, "write", "C:\\CPC.INI"), static_cast<int>(err::kSharingViolation));
  }
  // held went out of scope with the block, so writing and then deleting from the other process now
  // succeed.
  EXPECT_EQ(Probe(m, "write", "C:\\CPC.INI"), 0);
  EXPECT_EQ(Probe(m, "delete", "C:\\CPC.INI"), 0);
  EXPECT_FALSE(m.Exists("C:\\CPC.INI"));
}

}  // namespace
}  // namespace plat::standin
