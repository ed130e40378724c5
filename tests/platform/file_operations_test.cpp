// Creating, reading, writing, moving, copying and removing files and folders, with the error
// codes Windows gives.
#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// Each disposition is tried on an existing and a missing file. The test checks the error, whether
// a file comes back, and the content left afterwards, read back through a fresh open.
TEST(OpenTest, DispositionsOnExistingAndMissingFiles) {
  TestMachine m;
  Files& files = m->files();
  m.WriteFile("C:\\OLD.TXT", "old");
  struct Case {
    const char* path;
    Disposition disposition;
    Error error;
    const char* after;  // content afterwards; null: the file does not exist
  } cases[] = {
      {"C:\\OLD.TXT", Disposition::kCreateNew, err::kFileExists, "old"},
      {"C:\\OLD.TXT", Disposition::kOpenExisting, 0, "old"},
      {"C:\\OLD.TXT", Disposition::kOpenAlways, 0, "old"},
      {"C:\\OLD.TXT", Disposition::kTruncateExisting, 0, ""},
      {"C:\\NEW1.TXT", Disposition::kOpenExisting, err::kFileNotFound, nullptr},
      {"C:\\NEW2.TXT", Disposition::kTruncateExisting, err::kFileNotFound, nullptr},
      {"C:\\NEW3.TXT", Disposition::kOpenAlways, 0, ""},
      {"C:\\NEW4.TXT", Disposition::kCreateNew, 0, ""},
      {"C:\\NEW5.TXT", Disposition::kCreateAlways, 0, ""},
      {"C:\\NOFOLDER\\NEW.TXT", Disposition::kCreateAlways, err::kPathNotFound, nullptr},
      {"C:\\NEW6.TXT\\", Disposition::kCreateAlways, err::kInvalidName, nullptr},
      {"C:\\", Disposition::kOpenExisting, err::kAccessDenied, nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<File> file;
    EXPECT_EQ(files.Open(c.path, access::kRead | access::kWrite, share::kNone, c.disposition,
                         attr::kNormal, file),
              c.error)
        << c.path;
    // A file comes back exactly when the open succeeded.
    EXPECT_EQ(file != nullptr, c.error == 0) << c.path;
    file.reset();
    std::string text;
    // A null "after" means the path must not be readable, which covers a missing file, a bad name
    // and the root alike.
    Error read = ReadWholeFile(files, c.path, text);
    if (c.after == nullptr) {
      EXPECT_NE(read, 0u) << c.path;
    } else {
      EXPECT_EQ(read, 0u) << c.path;
      EXPECT_EQ(text, c.after) << c.path;
    }
    // Truncation emptied OLD.TXT, so its content is put back and every case on it starts from
    // "old".
    if (c.disposition == Disposition::kTruncateExisting && c.error == 0) {
      m.WriteFile("C:\\OLD.TXT", "old");
    }
  }
}

// Writing ten bytes and then seeking 4 back from the end puts the position at 6. Reading from
// there returns 6789, and the next read returns zero bytes at the end.
TEST(OpenTest, ReadsWritesSeeksAndCuts) {
  TestMachine m;
  Files& files = m->files();
  std::unique_ptr<File> file;
  ASSERT_EQ(files.Open("C:\\DATA.BIN", access::kRead | access::kWrite, share::kNone,
                       Disposition::kCreateAlways, attr::kNormal, file),
            0u);
  std::uint32_t n = 0;
  ASSERT_EQ(file->Write("0123456789", n), 0u);
  EXPECT_EQ(n, 10u);
  std::uint64_t position = 0;
  ASSERT_EQ(file->Seek(-4, SeekOrigin::kEnd, &position), 0u);
  EXPECT_EQ(position, 6u);
  char buffer[8];
  ASSERT_EQ(file->Read(buffer, n), 0u);
  EXPECT_EQ(std::string(buffer, n), "6789");
  ASSERT_EQ(file->Read(buffer, n), 0u);
  EXPECT_EQ(n, 0u);  // the end
  // Cutting at 3 shrinks the file to 012. Seeking to 5, past the end, and cutting again grows it
  // with zero bytes, so the file holds 012 followed by two zero bytes.
  ASSERT_EQ(file->Seek(3, SeekOrigin::kBegin, nullptr), 0u);
  ASSERT_EQ(file->SetEndOfFile(), 0u);
  std::uint64_t size = 0;
  ASSERT_EQ(file->GetSize(size), 0u);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(file->Seek(-1, SeekOrigin::kBegin, nullptr), 131u);  // ERROR_NEGATIVE_SEEK
  ASSERT_EQ(file->Seek(5, SeekOrigin::kBegin, nullptr), 0u);
  ASSERT_EQ(file->SetEndOfFile(), 0u);  // extends
  file.reset();
  EXPECT_EQ(m.ReadFile("C:\\DATA.BIN"), std::string("012\0\0", 5));

  // Access is checked on each operation, not only at open: a read-only handle refuses writes and
  // cuts.
  ASSERT_EQ(files.Open("C:\\DATA.BIN", access::kRead, share::kRead, Disposition::kOpenExisting,
                       attr::kNormal, file),
            0u);
  EXPECT_EQ(file->Write("x", n), err::kAccessDenied);
  EXPECT_EQ(file->SetEndOfFile(), err::kAccessDenied);
  ASSERT_EQ(files.Open("C:\\DATA.BIN", access::kWrite, share::kRead, Disposition::kOpenExisting,
                       attr::kNormal, file),
            0u);
  // A write-only handle refuses reads.
  EXPECT_EQ(file->Read(buffer, n), err::kAccessDenied);
}

// Each call runs while the array is built, in order, so later cases see earlier ones. FULL cannot
// be removed at first and can be once its file is deleted, and NEW is created and later removed,
// with a trailing backslash.
TEST(FolderTest, CreateAndRemoveWithWindowsErrors) {
  TestMachine m;
  Files& files = m->files();
  m.WriteFile("C:\\FULL\\A.TXT", "a");
  m.WriteFile("C:\\FILE.TXT", "f");
  struct Case {
    const char* what;
    Error actual;
    Error expected;
  } cases[] = {
      {"create", files.CreateDirectory("C:\\NEW"), 0},
      {"create existing", files.CreateDirectory("C:\\new"), err::kAlreadyExists},
      {"create over a file", files.CreateDirectory("C:\\FILE.TXT"), err::kAlreadyExists},
      {"create in missing", files.CreateDirectory("C:\\NO\\NEW"), err::kPathNotFound},
      {"remove non-empty", files.RemoveDirectory("C:\\FULL"), err::kDirNotEmpty},
      {"remove missing", files.RemoveDirectory("C:\\NOPE"), err::kFileNotFound},
      {"remove a file", files.RemoveDirectory("C:\\FILE.TXT"), 267},  // ERROR_DIRECTORY
      {"remove the root", files.RemoveDirectory("C:\\"), err::kAccessDenied},
      {"delete a folder", files.DeleteFile("C:\\FULL"), err::kAccessDenied},
      {"delete missing", files.DeleteFile("C:\\FULL\\NOPE.TXT"), err::kFileNotFound},
      {"delete in missing", files.DeleteFile("C:\\NOPE\\A.TXT"), err::kPathNotFound},
      {"delete content", files.DeleteFile("C:\\full\\a.txt"), 0},
      {"remove emptied", files.RemoveDirectory("C:\\FULL"), 0},
      {"remove new", files.RemoveDirectory("C:\\NEW\\"), 0},
  };
  // The create of "C:\new" fails as already existing, so names match without regard to case.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_FALSE(m.Exists("C:\\FULL"));
  EXPECT_FALSE(m.Exists("C:\\NEW"));
}

// The cases run in table order, each seeing the ones before. A.TXT replaces B.TXT, which then
// moves to D: holding "a". C.TXT is copied back from D: and then overwritten with "h" from the
// moved folder's header, as the final checks show.
TEST(MoveCopyTest, MoveReplaceAndCopyWithWindowsErrors) {
  TestMachine m;
  Files& files = m->files();
  m.WriteFile("C:\\A.TXT", "a");
  m.WriteFile("C:\\B.TXT", "b");
  m.WriteFile("C:\\CPS\\00001A\\CPC.HDR", "h");
  m.MakeFolder("C:\\EMPTY");
  struct Case {
    const char* what;
    Error actual;
    Error expected;
  } cases[] = {
      {"move onto existing", files.MoveFile("C:\\A.TXT", "C:\\B.TXT"), err::kAlreadyExists},
      {"move missing", files.MoveFile("C:\\NOPE.TXT", "C:\\C.TXT"), err::kFileNotFound},
      {"move into missing folder", files.MoveFile("C:\\A.TXT", "C:\\NO\\A.TXT"),
       err::kPathNotFound},
      {"replace onto folder", files.ReplaceFile("C:\\A.TXT", "C:\\EMPTY"), err::kAccessDenied},
      {"replace", files.ReplaceFile("C:\\A.TXT", "C:\\b.txt"), 0},
      {"move folder", files.MoveFile("C:\\CPS\\00001A", "C:\\CPS\\00001A.DEL"), 0},
      {"move folder into itself", files.MoveFile("C:\\CPS", "C:\\CPS\\00001A.DEL\\X"),
       err::kAccessDenied},
      {"move folder to D:", files.MoveFile("C:\\CPS", "D:\\CPS"), 17},  // ERROR_NOT_SAME_DEVICE
      {"move file to D:", files.MoveFile("C:\\B.TXT", "D:\\B.TXT"), 0},
      {"copy missing", files.CopyFile("C:\\NOPE.TXT", "C:\\C.TXT", false), err::kFileNotFound},
      {"copy back", files.CopyFile("D:\\B.TXT", "C:\\C.TXT", true), 0},
      {"copy onto existing", files.CopyFile("D:\\B.TXT", "C:\\C.TXT", true), err::kFileExists},
      {"copy over existing", files.CopyFile("C:\\CPS\\00001A.DEL\\CPC.HDR", "C:\\C.TXT", false), 0},
      {"copy a folder", files.CopyFile("C:\\EMPTY", "C:\\E2", false), err::kAccessDenied},
      {"copy onto itself", files.CopyFile("C:\\C.TXT", "c:\\c.txt", false), err::kSharingViolation},
  };
  // Of the two moves to D:, the folder one fails and the file one succeeds, so only files cross
  // drives here.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_FALSE(m.Exists("C:\\A.TXT"));
  EXPECT_FALSE(m.Exists("C:\\B.TXT"));
  EXPECT_EQ(m.ReadFile("D:\\B.TXT"), "a");
  EXPECT_EQ(m.ReadFile("C:\\C.TXT"), "h");
  EXPECT_EQ(m.ReadFile("C:\\CPS\\00001A.DEL\\CPC.HDR"), "h");
}

// Number 0 makes the call pick a number and create the file; a given number only builds the name.
// Only the first three characters of the prefix are used, and a trailing backslash on the folder
// is accepted.
TEST(TempFileTest, NamesAndCreatesAsGetTempFileNameDoes) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(files.CreateDirectory("C:\\TEMP"), 0u);
  std::string first, second, named;
  ASSERT_EQ(files.GetTempFileName("C:\\TEMP", "ABCD", 0, first), 0u);
  ASSERT_EQ(files.GetTempFileName("C:\\TEMP\\", "ABC", 0, second), 0u);
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    ASSERT_EQ(path.rfind("C:\\TEMP\\ABC", 0), 0u) << path;
    ASSERT_EQ(path.substr(path.size() - 4), ".TMP") << path;
    EXPECT_TRUE(PathExists(files, path)) << path;
  }
  // The number is written in hex: 0x1A2B gives 1A2B.
  ASSERT_EQ(files.GetTempFileName("C:\\TEMP", "~DF", 0x1A2B, named), 0u);
  EXPECT_EQ(named, "C:\\TEMP\\~DF1A2B.TMP");
  EXPECT_FALSE(PathExists(files, named));  // a given number creates nothing
  // Only the low four hex digits are kept, so 0x12345 gives 2345.
  ASSERT_EQ(files.GetTempFileName("C:\\TEMP", "X", 0x12345, named), 0u);
  EXPECT_EQ(named, "C:\\TEMP\\X2345.TMP");
  // A missing folder gives path not found and leaves the name empty.
  EXPECT_EQ(files.GetTempFileName("C:\\NOPE", "ABC", 0, named), err::kPathNotFound);
  EXPECT_EQ(named, "");
}

// The drives come from the machine's ini text: A: is a removable disk with media in and write
// protection on, and E: is a CD drive with no media.
TEST(RemovableDriveTest, NoMediaAndWriteProtection) {
  TestMachine m(std::string(tolvane::test::kDefaultMachineIni) +
                "[drive A]\ntype=removable\nmedia=1\nwrite_protected=1\n"
                "[drive E]\ntype=cdrom\nmedia=0\n");
  // The test machine's own write reaches the protected disk, and reading through Files still
  // works.
  m.WriteFile("A:\\README.TXT", "floppy");
  Files& files = m->files();
  std::string text;
  EXPECT_EQ(ReadWholeFile(files, "A:\\README.TXT", text), 0u);
  EXPECT_EQ(text, "floppy");
  struct Case {
    const char* what;
    Error actual;
    Error expected;
  } protectedCases[] = {
      {"create", WriteWholeFile(files, "A:\\AUTOEXEC.BAT", "crestore\r\n"), err::kWriteProtect},
      {"write existing", WriteWholeFile(files, "A:\\README.TXT", "x"), err::kWriteProtect},
      {"delete", files.DeleteFile("A:\\README.TXT"), err::kWriteProtect},
      {"delete missing", files.DeleteFile("A:\\NOPE.TXT"), err::kFileNotFound},
      {"folder", files.CreateDirectory("A:\\SYS.OK"), err::kWriteProtect},
      {"rename", files.MoveFile("A:\\README.TXT", "A:\\R.TXT"), err::kWriteProtect},
      {"copy onto", files.CopyFile("A:\\README.TXT", "A:\\COPY.TXT", false), err::kWriteProtect},
      {"attributes", files.SetAttributes("A:\\README.TXT", attr::kHidden), err::kWriteProtect},
  };
  // Deleting a missing file reports it missing, not write-protected, so existence is checked
  // before protection.
  for (const Case& c : protectedCases) EXPECT_EQ(c.actual, c.expected) << c.what;
  // The protected disk kept its content through every refused call.
  EXPECT_EQ(m.ReadFile("A:\\README.TXT"), "floppy");

  // The disk comes out while the machine runs: every access is "not ready".
  ASSERT_TRUE(m->SetConfigValue("drive A", "media", "0"));
  std::uint32_t attributes = 0;
  std::vector<FindData> found;
  std::string shortPath;
  // With the media out, every kind of access reports not ready: reading, attributes even of the
  // root, finding and short names. E: never had media.
  Case emptyCases[] = {
      {"read", ReadWholeFile(files, "A:\\README.TXT", text), err::kNotReady},
      {"attributes", files.GetAttributes("A:\\", attributes), err::kNotReady},
      {"find", files.Find("A:\\*.*", found), err::kNotReady},
      {"short name", files.GetShortPathName("A:\\README.TXT", shortPath), err::kNotReady},
      {"cd-rom", files.Find("E:\\*.*", found), err::kNotReady},
  };
  for (const Case& c : emptyCases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

}  // namespace
}  // namespace plat::standin
