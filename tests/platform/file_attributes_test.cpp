// Attributes: read-only enforced by the machine itself, hidden, system and archive kept with
// the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

namespace fs = std::filesystem;
using tolvane::test::TestMachine;

// Opens with no sharing and normal attributes, and drops the file at once, so a table can hold
// just the error.
Error OpenFor(Files& files, const char* path, std::uint32_t access, Disposition disposition) {
  std::unique_ptr<File> file;
  return files.Open(path, access, share::kNone, disposition, attr::kNormal, file);
}

// Read-only is kept as the host file's missing owner-write permission and enforced by the machine:
// every way of changing or removing the file gives access denied, while reading and renaming pass.
TEST(ReadOnlyTest, RefusesWritesAndDeletionUntilReset) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(WriteWholeFile(files, "C:\\CPC.INI", "[CPC]"), 0u);
  // SetAttributes replaces the whole set: the archive bit a new file gets is gone, leaving
  // read-only alone.
  ASSERT_EQ(files.SetAttributes("C:\\CPC.INI", attr::kReadOnly), 0u);
  EXPECT_EQ(fs::status(m.HostPath("C:\\CPC.INI")).permissions() & fs::perms::owner_write,
            fs::perms::none);
  std::uint32_t attributes = 0;
  ASSERT_EQ(files.GetAttributes("C:\\CPC.INI", attributes), 0u);
  EXPECT_EQ(attributes, attr::kReadOnly);

  // Each error is taken while the array is built, in order, on the same file. The replace case
  // writes NEW.INI first, through the comma operator, and copy onto then uses that file.
  struct Case {
    const char* what;
    Error error;
  } cases[] = {
      {"delete", files.DeleteFile("C:\\CPC.INI")},
      {"open for writing",
       OpenFor(files, "C:\\CPC.INI", access::kWrite, Disposition::kOpenExisting)},
      {"create always", OpenFor(files, "C:\\CPC.INI", access::kRead, Disposition::kCreateAlways)},
      {"truncate", OpenFor(files, "C:\\CPC.INI", access::kRead, Disposition::kTruncateExisting)},
      {"write whole", WriteWholeFile(files, "C:\\CPC.INI", "x")},
      {"replace onto", (WriteWholeFile(files, "C:\\NEW.INI", "new"),
                        files.ReplaceFile("C:\\NEW.INI", "C:\\CPC.INI"))},
      {"copy onto", files.CopyFile("C:\\NEW.INI", "C:\\CPC.INI", false)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, err::kAccessDenied) << c.what;
  // None of the refused calls touched the content.
  EXPECT_EQ(m.ReadFile("C:\\CPC.INI"), "[CPC]");
  // Reading and renaming a read-only file are allowed.
  std::string text;
  EXPECT_EQ(ReadWholeFile(files, "C:\\CPC.INI", text), 0u);
  EXPECT_EQ(files.MoveFile("C:\\CPC.INI", "C:\\OLD.INI"), 0u);

  // Setting kNormal clears read-only, which is what lets the delete go through.
  ASSERT_EQ(files.SetAttributes("C:\\OLD.INI", attr::kNormal), 0u);
  EXPECT_EQ(files.DeleteFile("C:\\OLD.INI"), 0u);
  EXPECT_FALSE(m.Exists("C:\\OLD.INI"));
}

// Read-only is read from the host permissions, so a file made read-only outside the machine counts
// as read-only. Setting attributes without kReadOnly gives owner-write back.
TEST(ReadOnlyTest, AHostFileWithoutOwnerWriteIsReadOnly) {
  TestMachine m;
  m.WriteFile("C:\\IO.SYS", "io");
  fs::permissions(m.HostPath("C:\\IO.SYS"), fs::perms::owner_read | fs::perms::group_read);
  Files& files = m->files();
  std::uint32_t attributes = 0;
  ASSERT_EQ(files.GetAttributes("C:\\IO.SYS", attributes), 0u);
  EXPECT_EQ(attributes & attr::kReadOnly, attr::kReadOnly);
  EXPECT_EQ(files.DeleteFile("C:\\IO.SYS"), err::kAccessDenied);
  ASSERT_EQ(files.SetAttributes("C:\\IO.SYS", attr::kArchive), 0u);
  EXPECT_NE(fs::status(m.HostPath("C:\\IO.SYS")).permissions() & fs::perms::owner_write,
            fs::perms::none);
  EXPECT_EQ(files.DeleteFile("C:\\IO.SYS"), 0u);
}

// Hidden, system and archive stay with the file across a rename and a new process, and Find
// reports them too.
TEST(AttributesTest, HiddenSystemAndArchiveStayWithTheFile) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(WriteWholeFile(files, "C:\\COMMAND.COM", "com"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\DIR"), 0u);
  auto get = [&](const char* path) {
    std::uint32_t attributes = 0;
    EXPECT_EQ(files.GetAttributes(path, attributes), 0u) << path;
    return attributes;
  };
  EXPECT_EQ(get("C:\\COMMAND.COM"), attr::kArchive);  // a new file
  EXPECT_EQ(get("C:\\DIR"), attr::kDirectory);
  // The root counts as a folder as well.
  EXPECT_EQ(get("C:\\"), attr::kDirectory);

  ASSERT_EQ(files.SetAttributes("C:\\COMMAND.COM", attr::kHidden | attr::kSystem), 0u);
  EXPECT_EQ(get("C:\\COMMAND.COM"), attr::kHidden | attr::kSystem);
  ASSERT_EQ(files.SetAttributes("C:\\DIR", attr::kHidden | attr::kReadOnly), 0u);
  EXPECT_EQ(get("C:\\DIR"), attr::kDirectory | attr::kHidden | attr::kReadOnly);
  // A read-only folder cannot be removed, though it still takes new files.
  EXPECT_EQ(files.RemoveDirectory("C:\\DIR"), err::kAccessDenied);
  // A read-only folder still takes new files, as on Windows.
  EXPECT_EQ(WriteWholeFile(files, "C:\\DIR\\IN.TXT", ""), 0u);

  // Kept across a rename and by the next process.
  ASSERT_EQ(files.MoveFile("C:\\COMMAND.COM", "C:\\DIR\\COMMAND.COM"), 0u);
  // Reopen starts the next process, so Files is fetched again from it and the old reference is not
  // used.
  m.Reopen();
  Files& again = m->files();
  std::uint32_t attributes = 0;
  ASSERT_EQ(again.GetAttributes("C:\\DIR\\COMMAND.COM", attributes), 0u);
  EXPECT_EQ(attributes, attr::kHidden | attr::kSystem);
  std::vector<FindData> found;
  ASSERT_EQ(again.Find("C:\\DIR\\COMMAND.COM", found), 0u);
  EXPECT_EQ(found[0].attributes, attr::kHidden | attr::kSystem);

  // Recreating a hidden or system file must name those attributes; a change sets archive.
  std::unique_ptr<File> file;
  // Creating anew over a hidden, system file with kNormal is refused; the later open that names
  // both attributes succeeds.
  EXPECT_EQ(again.Open("C:\\DIR\\COMMAND.COM", access::kWrite, share::kNone,
                       Disposition::kCreateAlways, attr::kNormal, file),
            err::kAccessDenied);
  ASSERT_EQ(again.Open("C:\\DIR\\COMMAND.COM", access::kWrite, share::kNone,
                       Disposition::kOpenExisting, attr::kNormal, file),
            0u);
  std::uint32_t written = 0;
  // Writing through the open file adds archive to the kept attributes, which shows once the file
  // is closed.
  ASSERT_EQ(file->Write("x", written), 0u);
  file.reset();
  ASSERT_EQ(again.GetAttributes("C:\\DIR\\COMMAND.COM", attributes), 0u);
  EXPECT_EQ(attributes, attr::kHidden | attr::kSystem | attr::kArchive);
  EXPECT_EQ(again.Open("C:\\DIR\\COMMAND.COM", access::kWrite, share::kNone,
                       Disposition::kCreateAlways, attr::kHidden | attr::kSystem, file),
            0u);

  // A copy takes the source's attributes.
  ASSERT_EQ(again.SetAttributes("C:\\DIR\\IN.TXT", attr::kReadOnly | attr::kHidden), 0u);
  // Passing true refuses to overwrite, but COPY.TXT is new, so it is made and takes the source's
  // attributes plus archive.
  ASSERT_EQ(again.CopyFile("C:\\DIR\\IN.TXT", "C:\\COPY.TXT", true), 0u);
  ASSERT_EQ(again.GetAttributes("C:\\COPY.TXT", attributes), 0u);
  EXPECT_EQ(attributes, attr::kReadOnly | attr::kHidden | attr::kArchive);
}

}  // namespace
}  // namespace plat::standin
