// Searching folders with DOS patterns, long names and 8.3 aliases alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// Keeps only the long names, in the order Find gave them, so each expected list below checks order
// too: "." and ".." first, then the names sorted.
std::vector<std::string> Names(const std::vector<FindData>& found) {
  std::vector<std::string> names;
  for (const FindData& f : found) names.push_back(f.name);
  return names;
}

TEST(FindTest, PatternsMatchLongNamesAndAliases) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(files.CreateDirectory("C:\\VNTL"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\VNTL\\00001A"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\VNTL\\00001B.DIS"), 0u);
  for (const char* name : {"CPC.HDR", "000007.PAR", "Spaced Out.par", "Long Extension.PARX",
                           "README", "BFBOOT_D.TMP"}) {
    // WriteWholeFile gives 0 on success; on failure the name is printed with the error.
    ASSERT_EQ(WriteWholeFile(files, std::string("C:\\VNTL\\") + name, "x"), 0u) << name;
  }
  using V = std::vector<std::string>;
  // Each row gives a pattern, the Error Find must return and the exact names, in order, it must
  // fill in; the failing rows expect no names.
  struct Case {
    const char* pattern;
    Error error;
    V names;
  } cases[] = {
      {"C:\\VNTL\\*.*", 0,
       V{".", "..", "000007.PAR", "00001A", "00001B.DIS", "BFBOOT_D.TMP", "CPC.HDR",
         "Long Extension.PARX", "README", "Spaced Out.par"}},
      // The alias LONGEX~1.PAR of "Long Extension.PARX" matches too, as on Windows.
      {"C:\\VNTL\\*.PAR", 0, V{"000007.PAR", "Long Extension.PARX", "Spaced Out.par"}},
      {"c:\\vntl\\*.", 0, V{".", "..", "00001A", "README"}},
      {"C:\\VNTL\\BFBOOT_?.TMP", 0, V{"BFBOOT_D.TMP"}},
      {"C:\\VNTL\\??????", 0, V{"00001A", "README"}},
      {"C:\\VNTL\\SPACED~1.PAR", 0, V{"Spaced Out.par"}},
      {"C:\\VNTL\\readme", 0, V{"README"}},
      {"C:\\VNTL\\*.XYZ", err::kFileNotFound, V{}},
      {"C:\\VNTL\\NOPE", err::kFileNotFound, V{}},
      {"C:\\NOPE\\*.*", err::kPathNotFound, V{}},
      {"C:\\VNTL\\CPC.HDR\\*.*", err::kPathNotFound, V{}},
      {"C:\\VNTL\\", err::kFileNotFound, V{}},
  };
  for (const Case& c : cases) {
    // A fresh vector each time, so the empty lists show a failing Find adds nothing.
    std::vector<FindData> found;
    EXPECT_EQ(files.Find(c.pattern, found), c.error) << c.pattern;
    EXPECT_EQ(Names(found), c.names) << c.pattern;
  }
}

// A long name gets an upper-case 8.3 alias ending in ~1, while a name that is already 8.3 gets an
// empty shortName. A new file carries only kArchive and a folder only kDirectory. The size is the
// byte count, 5 for "12345".
TEST(FindTest, EntriesCarryAttributesSizesAndAliases) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(WriteWholeFile(files, "C:\\Program Files.txt", "12345"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\WINDOWS"), 0u);
  std::vector<FindData> found;
  ASSERT_EQ(files.Find("C:\\*", found), 0u);  // a root lists no `.` or `..`
  // Only the file and the folder are listed, the file first because "P" sorts before "W".
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "Program Files.txt");
  EXPECT_EQ(found[0].shortName, "PROGRA~1.TXT");
  EXPECT_EQ(found[0].size, 5u);
  EXPECT_EQ(found[0].attributes, attr::kArchive);
  EXPECT_NE(found[0].lastWriteTime, 0u);
  EXPECT_EQ(found[1].name, "WINDOWS");
  EXPECT_EQ(found[1].shortName, "");
  EXPECT_EQ(found[1].attributes, attr::kDirectory);
  // found is reused, and the check of its names shows Find replaces what it held.
  ASSERT_EQ(files.Find("C:\\WINDOWS\\*.*", found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", ".."}));
  // "." has the directory bit, maybe with others, so only that bit is compared.
  EXPECT_EQ(found[0].attributes & attr::kDirectory, attr::kDirectory);
}

TEST(FindTest, ListsWhatAnotherProgramChangedSinceTheLastSearch) {
  TestMachine m;
  Files& files = m->files();
  // The file and its folders are made by m rather than through files, as another program would
  // make them.
  m.WriteFile("C:\\CPS\\00001A\\CPC.HDR", "");
  std::vector<FindData> found;
  ASSERT_EQ(files.Find("C:\\CPS\\*.*", found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", "00001A"}));
  // The new folder comes from outside files while the rename goes through it, and the next search
  // lists both changes.
  m.MakeFolder("C:\\CPS\\00001B");
  ASSERT_EQ(files.MoveFile("C:\\CPS\\00001A", "C:\\CPS\\00001A.DEL"), 0u);
  ASSERT_EQ(files.Find("C:\\CPS\\*.*", found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", "00001A.DEL", "00001B"}));
}

// FindEx gives the entries Find gives, in the same order, with less of each: the same whether
// the folder is read straight from the kernel (short names, path as written) or through the
// listing of names (aliases, another case).
TEST(FindTest, LighterDetailsGiveTheSameEntriesWithLess) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(files.CreateDirectory("C:\\T"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\T\\SHORT"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\T\\LONG"), 0u);
  // SHORT and LONG get the same content, but only LONG later gets a long name, so, as the comment
  // above says, the two folders take the two ways of reading a folder.
  for (const char* folder : {"C:\\T\\SHORT\\", "C:\\T\\LONG\\"}) {
    const std::string f(folder);
    ASSERT_EQ(WriteWholeFile(files, f + "DATA.BIN", "12345"), 0u);
    // A hidden file, a read-only file and a read-only folder show which attribute bits each level
    // of detail keeps.
    ASSERT_EQ(files.SetAttributes(f + "DATA.BIN", attr::kHidden), 0u);
    ASSERT_EQ(WriteWholeFile(files, f + "FIXED.TXT", "1"), 0u);
    ASSERT_EQ(files.SetAttributes(f + "FIXED.TXT", attr::kReadOnly), 0u);
    ASSERT_EQ(files.CreateDirectory(f + "SUB"), 0u);
    ASSERT_EQ(files.SetAttributes(f + "SUB", attr::kReadOnly), 0u);
    // A link to a folder is a plain file to every search: no walk enters it.
    std::filesystem::create_directory_symlink("SUB", m.HostPath(f + "LINK"));
  }
  ASSERT_EQ(WriteWholeFile(files, "C:\\T\\LONG\\A Long Name.text", "abc"), 0u);

  // The patterns cover the path in another case, a folder with an alias, *.TEX, which can match A
  // Long Name.text only through its alias as *.PAR does above, a prefix, and the link named alone.
  for (const char* pattern : {"C:\\T\\SHORT\\*.*", "c:\\t\\short\\*.*", "C:\\T\\LONG\\*.*",
                              "C:\\T\\LONG\\*.TEX", "C:\\T\\SHORT\\D*", "C:\\T\\SHORT\\LINK"}) {
    std::vector<FindData> full;
    // Find's answer is the reference each level of detail is compared with.
    ASSERT_EQ(files.Find(pattern, full), 0u) << pattern;
    // kFull matches Find field for field. kStatus cuts the attributes to directory, read-only or
    // normal but keeps size and time. kKinds keeps only whether an entry is a folder, with size
    // and time zero. Names and aliases match at every level.
    for (FindDetail detail : {FindDetail::kFull, FindDetail::kStatus, FindDetail::kKinds}) {
      std::vector<FindData> found;
      ASSERT_EQ(files.FindEx(pattern, detail, found), 0u) << pattern;
      ASSERT_EQ(Names(found), Names(full)) << pattern;
      for (std::size_t i = 0; i < full.size(); ++i) {
        const FindData& want = full[i];
        const FindData& got = found[i];
        SCOPED_TRACE(std::string(pattern) + " " + want.name);
        EXPECT_EQ(got.shortName, want.shortName);
        const bool folder = (want.attributes & attr::kDirectory) != 0;
        switch (detail) {
          case FindDetail::kFull:
            EXPECT_EQ(got.attributes, want.attributes);
            EXPECT_EQ(got.size, want.size);
            EXPECT_EQ(got.lastWriteTime, want.lastWriteTime);
            break;
          case FindDetail::kStatus:
            // A folder gives kDirectory even when read-only, as SUB does; a hidden file such as
            // DATA.BIN gives kNormal.
            EXPECT_EQ(got.attributes, folder                                ? attr::kDirectory
                                      : (want.attributes & attr::kReadOnly) ? attr::kReadOnly
                                                                            : attr::kNormal);
            EXPECT_EQ(got.size, want.size);
            EXPECT_EQ(got.lastWriteTime, want.lastWriteTime);
            break;
          case FindDetail::kKinds:
            EXPECT_EQ(got.attributes, folder ? attr::kDirectory : attr::kNormal);
            EXPECT_EQ(got.size, 0u);
            EXPECT_EQ(got.lastWriteTime, 0u);
            break;
        }
      }
    }
  }

  // The errors and the fault checks are those of Find.
  std::vector<FindData> found;
  EXPECT_EQ(files.FindEx("C:\\T\\NOPE\\*.*", FindDetail::kKinds, found), err::kPathNotFound);
  // The link is not entered, so a path through it names no folder.
  EXPECT_EQ(files.FindEx("C:\\T\\SHORT\\LINK\\*.*", FindDetail::kKinds, found), err::kPathNotFound);
  EXPECT_EQ(files.FindEx("C:\\T\\SHORT\\*.XYZ", FindDetail::kStatus, found), err::kFileNotFound);
  // The fault, set on the FindFirstFile call for SHORT\\*, comes back from FindEx with its own
  // error.
  m->faults().Add({"FindFirstFile", "C:\\T\\SHORT\\*", 1, err::kNotReady});
  EXPECT_EQ(files.FindEx("C:\\T\\SHORT\\*.*", FindDetail::kKinds, found), err::kNotReady);
}

// A folder renamed, or given another case, between two searches of a walk: the second search
// finds what the path names now, as written or without regard to case.
TEST(FindTest, AFolderRenamedBehindTheMachineIsFoundWhereItIsNow) {
  TestMachine m;
  Files& files = m->files();
  m.WriteFile("C:\\CPS\\00001A\\DIRS\\00000001.DIR", "d");
  std::vector<FindData> found;
  ASSERT_EQ(files.FindEx("C:\\CPS\\00001A\\DIRS\\*.*", FindDetail::kKinds, found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", "00000001.DIR"}));
  // The path is still written DIRS, yet after the rename to dirs the search finds the folder
  // without regard to case.
  std::filesystem::rename(m.HostPath("C:\\CPS\\00001A\\DIRS"), m.HostPath("C:\\CPS\\00001A\\dirs"));
  ASSERT_EQ(files.FindEx("C:\\CPS\\00001A\\DIRS\\*.*", FindDetail::kKinds, found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", "00000001.DIR"}));
  // Renaming the parent means the path now names nothing, which gives kPathNotFound.
  std::filesystem::rename(m.HostPath("C:\\CPS\\00001A"), m.HostPath("C:\\CPS\\00001B"));
  EXPECT_EQ(files.FindEx("C:\\CPS\\00001A\\DIRS\\*.*", FindDetail::kKinds, found),
            err::kPathNotFound);
  // A link put where the folder was is never entered: the search fails as Find fails.
  std::filesystem::create_directory_symlink("00001B", m.HostPath("C:\\CPS\\00001A"));
  // Find's error through the link is only required to be nonzero, and FindEx must give the same
  // one.
  const Error throughLink = files.Find("C:\\CPS\\00001A\\DIRS\\*.*", found);
  EXPECT_NE(throughLink, 0u);
  EXPECT_EQ(files.FindEx("C:\\CPS\\00001A\\DIRS\\*.*", FindDetail::kKinds, found), throughLink);
  // found held entries from the earlier search, so its emptiness shows the failing search cleared
  // it.
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace plat::standin
