// DOS paths on the drive folders: case, `..`, 8.3 aliases, links, and changes made by others.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/standin/host_fd.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

namespace fs = std::filesystem;
using tolvane::test::TestMachine;

// Goes through unsigned char because std::toupper on a negative char value is undefined. The
// threads test uses it to look a name up in a case other than the one it was written in.
std::string UpperCaseForTest(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

/// Runs a test body with openat2 and again with the machine's own walk beneath the drive.
class PathResolutionTest : public ::testing::TestWithParam<bool> {
 protected:
  // ForceOpenBeneathFallback returns the setting it replaces. SetUp keeps that value so TearDown
  // can put it back, which stops a run with the walk forced from carrying that mode into the tests
  // that follow.
  void SetUp() override { previous_ = ForceOpenBeneathFallback(GetParam()); }
  void TearDown() override { ForceOpenBeneathFallback(previous_); }

 private:
  // The fallback setting in force before SetUp, restored by TearDown.
  bool previous_ = false;
};

// A `..` above the drive root stays at the root, so C:\..\..\..\VNTL still reaches C:\VNTL. A
// missing folder on the way gives kPathNotFound, while a missing last name gives kFileNotFound. A
// file used as a folder also gives kPathNotFound, as do an alias with no folder behind it
// (PROGRA~2), a drive letter with no drive, and a path with no drive at all.
TEST_P(PathResolutionTest, ResolvesCaseDotsAndAliases) {
  TestMachine m;
  m.WriteFile("C:\\VNTL\\CPS\\00001A\\CPC.HDR", "header");
  m.WriteFile("C:\\Program Files\\Tolvane\\CPCTRAY.EXE", "tray");
  Files& files = m->files();
  struct Case {
    const char* path;
    Error error;
    const char* content;
  } cases[] = {
      {"C:\\VNTL\\CPS\\00001A\\CPC.HDR", 0, "header"},
      {"c:\\vntl\\cps\\00001a\\cpc.hdr", 0, "header"},
      {"C:/Vntl/Cps/00001A/Cpc.Hdr", 0, "header"},
      {"C:\\VNTL\\..\\VNTL\\CPS\\.\\00001A\\CPC.HDR", 0, "header"},
      {"C:\\..\\..\\..\\VNTL\\CPS\\00001A\\CPC.HDR", 0, "header"},
      {"C:\\PROGRA~1\\TOLVANE\\CPCTRAY.EXE", 0, "tray"},
      {"c:\\progra~1\\tolvane\\cpctray.exe", 0, "tray"},
      {"C:\\VNTL\\MISSING\\CPC.HDR", err::kPathNotFound, ""},
      {"C:\\VNTL\\CPS\\NOPE", err::kFileNotFound, ""},
      {"C:\\VNTL\\CPS\\00001A\\CPC.HDR\\X", err::kPathNotFound, ""},
      {"C:\\PROGRA~2\\TOLVANE\\CPCTRAY.EXE", err::kPathNotFound, ""},
      {"E:\\X", err::kPathNotFound, ""},
      {"VNTL\\CPS", err::kPathNotFound, ""},
      {"C:\\VNTL\\CPS", err::kAccessDenied, ""},  // a folder cannot be opened as a file
  };
  // The text is compared even when the read fails, so a failing read must leave the string empty.
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(ReadWholeFile(files, c.path, text), c.error) << c.path;
    EXPECT_EQ(text, c.content) << c.path;
  }
}

// The links are made on the host inside the drive folders, beneath the machine's own file calls.
TEST_P(PathResolutionTest, HostLinksAreNeverFollowed) {
  TestMachine m;
  m.WriteFile("C:\\VNTL\\CPS\\00001A\\CPC.HDR", "header");
  m.WriteFile("C:\\WINDOWS\\WIN.INI", "[windows]");
  m.WriteFile("D:\\SECRET.TXT", "secret");
  // INSIDE and WIN.LNK point within drive C, ABS points absolutely at the folder of drive D, UP
  // climbs out of the drive folder by a relative path, and DANGLING names nothing that exists.
  fs::create_directory_symlink("VNTL", m.HostPath("C:\\INSIDE"));
  fs::create_symlink("../WINDOWS/WIN.INI", m.HostPath("C:\\VNTL\\WIN.LNK"));
  fs::create_directory_symlink(m.HostPath("D:\\"), m.HostPath("C:\\ABS"));
  fs::create_directory_symlink("../../D", m.HostPath("C:\\UP"));
  fs::create_symlink("NOTHING", m.HostPath("C:\\DANGLING"));
  Files& files = m->files();
  // Links inside the drive, out of it and dangling alike: opening through one is refused.
  for (const char* path :
       {"C:\\INSIDE\\CPS\\00001A\\CPC.HDR", "c:\\inside\\cps\\00001a\\cpc.hdr", "C:\\VNTL\\WIN.LNK",
        "C:\\ABS\\SECRET.TXT", "C:\\UP\\SECRET.TXT", "C:\\DANGLING"}) {
    std::string text;
    EXPECT_EQ(ReadWholeFile(files, path, text), err::kAccessDenied) << path;
    EXPECT_EQ(text, "") << path;
  }
  // Every kind of call through a link is refused, not only reads: writes, copies and attribute
  // changes alike.
  EXPECT_EQ(WriteWholeFile(files, "C:\\VNTL\\WIN.LNK", "overwritten"), err::kAccessDenied);
  EXPECT_EQ(WriteWholeFile(files, "C:\\INSIDE\\NEW.TXT", "new"), err::kAccessDenied);
  EXPECT_EQ(files.CopyFile("C:\\VNTL\\WIN.LNK", "C:\\COPY.INI", false), err::kAccessDenied);
  EXPECT_EQ(files.SetAttributes("C:\\VNTL\\WIN.LNK", attr::kReadOnly), err::kAccessDenied);
  std::uint32_t attributes = 0;
  EXPECT_EQ(files.GetAttributes("C:\\INSIDE", attributes), err::kAccessDenied);
  EXPECT_EQ(files.GetAttributes("C:\\ABS", attributes), err::kAccessDenied);
  std::vector<FindData> found;
  // A search inside a linked folder fails with kPathNotFound rather than kAccessDenied.
  EXPECT_EQ(files.Find("C:\\INSIDE\\*.*", found), err::kPathNotFound);

  // A search lists every link as the link itself, a plain empty file.
  ASSERT_EQ(files.Find("C:\\*.*", found), 0u);
  // Four of the five links lie in the root of C, since WIN.LNK is in VNTL. Each of the four must
  // show no directory bit and size 0, even those that point at folders.
  int links = 0;
  for (const FindData& f : found) {
    if (f.name != "INSIDE" && f.name != "ABS" && f.name != "UP" && f.name != "DANGLING") continue;
    ++links;
    EXPECT_EQ(f.attributes & attr::kDirectory, 0u) << f.name;
    EXPECT_EQ(f.size, 0u) << f.name;
  }
  EXPECT_EQ(links, 4);
  // Found by its own name, the file link still has size 0, although the WIN.INI it points at holds
  // text.
  ASSERT_EQ(files.Find("C:\\VNTL\\WIN.LNK", found), 0u);
  EXPECT_EQ(found[0].size, 0u);

  // Removing a link removes the link, never what it names.
  EXPECT_EQ(files.DeleteFile("C:\\ABS"), 0u);
  EXPECT_EQ(files.DeleteFile("C:\\INSIDE"), 0u);
  EXPECT_EQ(files.RemoveDirectory("C:\\UP"), 0u);
  EXPECT_EQ(files.DeleteFile("C:\\VNTL\\WIN.LNK"), 0u);
  for (const char* path : {"C:\\ABS", "C:\\INSIDE", "C:\\UP", "C:\\VNTL\\WIN.LNK"}) {
    EXPECT_FALSE(fs::is_symlink(m.HostPath(path))) << path;
  }
  EXPECT_EQ(m.ReadFile("D:\\SECRET.TXT"), "secret");
  EXPECT_EQ(m.ReadFile("C:\\WINDOWS\\WIN.INI"), "[windows]");
  EXPECT_TRUE(m.Exists("C:\\VNTL\\CPS\\00001A\\CPC.HDR"));
}

// Each TEST_P runs twice, with false and then true passed to ForceOpenBeneathFallback in SetUp.
INSTANTIATE_TEST_SUITE_P(OpenAt2AndWalk, PathResolutionTest, ::testing::Values(false, true));

// The second write, with another case of the same name, overwrites the first file: the host folder
// holds one entry, its name spelled as first created, and its content is "2". CreateDirectory in
// another case of an existing name gives kAlreadyExists.
TEST(PathCaseTest, NamesKeepTheCaseTheyWereCreatedWith) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(files.CreateDirectory("C:\\Data"), 0u);
  ASSERT_EQ(WriteWholeFile(files, "c:\\DATA\\MixedCase.Txt", "1"), 0u);
  ASSERT_EQ(WriteWholeFile(files, "C:\\data\\MIXEDCASE.TXT", "2"), 0u);
  EXPECT_EQ(m.ReadFile("C:\\Data\\MixedCase.Txt"), "2");
  EXPECT_EQ(std::distance(fs::directory_iterator(m.HostPath("C:\\Data")), fs::directory_iterator()),
            1);
  EXPECT_EQ(files.CreateDirectory("C:\\DATA"), err::kAlreadyExists);

  // Renaming to another case of the same name changes the case.
  ASSERT_EQ(files.MoveFile("C:\\DATA\\mixedcase.txt", "C:\\DATA\\MIXEDCASE.TXT"), 0u);
  EXPECT_TRUE(m.Exists("C:\\Data\\MIXEDCASE.TXT"));
  EXPECT_FALSE(m.Exists("C:\\Data\\MixedCase.Txt"));
}

// The first lookups fail while the folder is empty. Names the host adds afterwards are still
// found, both by their case-folded name and by the alias LATERT~1 of a long name. After a host
// rename the old name fails. Once the folder is removed and made again with another case, the old
// alias no longer resolves.
TEST(PathCaseTest, SeesChangesMadeBehindTheMachine) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(files.CreateDirectory("C:\\DATA"), 0u);
  // A name missing in any case: the folder's listing is now known to the machine.
  std::uint32_t attributes = 0;
  EXPECT_EQ(files.GetAttributes("C:\\DATA\\LATE.TXT", attributes), err::kFileNotFound);
  EXPECT_EQ(files.GetAttributes("C:\\DATA\\LATERT~1.TXT", attributes), err::kFileNotFound);
  // Another program (here the host) adds and renames files in the folder.
  m.WriteFile("C:\\DATA\\Late.txt", "x");
  m.WriteFile("C:\\DATA\\Later Than Late.txt", "y");
  EXPECT_EQ(files.GetAttributes("C:\\DATA\\LATE.TXT", attributes), 0u);
  std::string text;
  EXPECT_EQ(ReadWholeFile(files, "C:\\DATA\\LATERT~1.TXT", text), 0u);
  EXPECT_EQ(text, "y");
  fs::rename(m.HostPath("C:\\DATA\\Late.txt"), m.HostPath("C:\\DATA\\Gone.txt"));
  EXPECT_EQ(files.GetAttributes("C:\\DATA\\LATE.TXT", attributes), err::kFileNotFound);
  EXPECT_EQ(files.GetAttributes("C:\\DATA\\gone.TXT", attributes), 0u);
  fs::remove_all(m.HostPath("C:\\DATA"));
  m.MakeFolder("C:\\Data");
  m.WriteFile("C:\\Data\\New.txt", "z");
  EXPECT_EQ(files.GetAttributes("C:\\DATA\\LATERT~1.TXT", attributes), err::kFileNotFound);
  EXPECT_EQ(files.GetAttributes("C:\\DATA\\NEW.TXT", attributes), 0u);
}

// A long name gets its first six letters with blanks dropped, then ~n. Program Files gets ~1 and
// Program Data gets ~2, and My App becomes MYAPP~1. Parts that already fit 8.3 keep their stored
// spelling (Tolvane), while the drive letter and a trailing backslash stay as the caller gave
// them. A missing last part gives kFileNotFound and a missing middle part gives kPathNotFound.
TEST(ShortPathTest, GivesTheAliasOfEveryPart) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(files.CreateDirectory("C:\\Program Files"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\Program Data"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\Program Files\\My App"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\Program Files\\Tolvane"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\DATA"), 0u);
  ASSERT_EQ(WriteWholeFile(files, "C:\\Program Files\\Tolvane\\CPCTRAY.EXE", ""), 0u);
  struct Case {
    const char* path;
    Error error;
    const char* shortPath;
  } cases[] = {
      {"C:\\Program Files\\My App", 0, "C:\\PROGRA~1\\MYAPP~1"},
      {"C:\\Program Data", 0, "C:\\PROGRA~2"},
      {"c:\\program files\\tolvane\\cpctray.exe", 0, "c:\\PROGRA~1\\Tolvane\\CPCTRAY.EXE"},
      {"C:\\PROGRA~1\\TOLVANE\\", 0, "C:\\PROGRA~1\\Tolvane\\"},
      {"c:\\data", 0, "c:\\DATA"},
      {"C:\\", 0, "C:\\"},
      {"C:\\Program Files\\Missing", err::kFileNotFound, ""},
      {"C:\\Missing\\Tolvane", err::kPathNotFound, ""},
      {"Q:\\DATA", err::kPathNotFound, ""},
  };
  for (const Case& c : cases) {
    std::string shortPath;
    EXPECT_EQ(files.GetShortPathName(c.path, shortPath), c.error) << c.path;
    EXPECT_EQ(shortPath, c.shortPath) << c.path;
  }
  // Another process computes the same aliases.
  m.Reopen();
  std::string shortPath;
  EXPECT_EQ(m->files().GetShortPathName("C:\\Program Data", shortPath), 0u);
  EXPECT_EQ(shortPath, "C:\\PROGRA~2");
}

}  // namespace
}  // namespace plat::standin

namespace plat::standin {
namespace {

// Two threads each write 150 files, look each one up in upper case and delete those with i
// divisible by 3. That deletes 0, 3, ..., 147, which is 50 per thread, while both threads update
// the same folder's listing.
TEST(PathCaseTest, ThreadsShareTheListingsSafely) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(files.CreateDirectory("C:\\Shared Folder"), 0u);
  constexpr int kPerThread = 150;
  auto work = [&](char tag) {
    for (int i = 0; i < kPerThread; ++i) {
      std::string name =
          std::string("C:\\SHARED FOLDER\\Entry ") + tag + std::to_string(i) + ".txt";
      EXPECT_EQ(WriteWholeFile(files, name, "x"), 0u) << name;
      std::uint32_t attributes = 0;
      EXPECT_EQ(files.GetAttributes(UpperCaseForTest(name), attributes), 0u) << name;
      if (i % 3 == 0) {
        EXPECT_EQ(files.DeleteFile(name), 0u) << name;
      }
    }
  };
  std::thread a(work, 'a'), b(work, 'b');
  a.join();
  b.join();
  std::vector<FindData> found;
  // The folder is searched through its alias, so the alias must also resolve after the concurrent
  // changes.
  ASSERT_EQ(files.Find("C:\\SHARED~1\\*.TXT", found), 0u);
  // Each thread keeps 150 - 50 = 100 files, so 200 remain in all.
  EXPECT_EQ(found.size(), 2u * (kPerThread - kPerThread / 3));
}

}  // namespace
}  // namespace plat::standin
