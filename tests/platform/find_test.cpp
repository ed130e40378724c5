// Searching folders with DOS patterns, long names and 8.3 aliases alike.
#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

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
    ASSERT_EQ(WriteWholeFile(files, std::string("C:\\VNTL\\") + name, "x"), 0u) << name;
  }
  using V = std::vector<std::string>;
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
    std::vector<FindData> found;
    EXPECT_EQ(files.Find(c.pattern, found), c.error) << c.pattern;
    EXPECT_EQ(Names(found), c.names) << c.pattern;
  }
}

TEST(FindTest, EntriesCarryAttributesSizesAndAliases) {
  TestMachine m;
  Files& files = m->files();
  ASSERT_EQ(WriteWholeFile(files, "C:\\Program Files.txt", "12345"), 0u);
  ASSERT_EQ(files.CreateDirectory("C:\\WINDOWS"), 0u);
  std::vector<FindData> found;
  ASSERT_EQ(files.Find("C:\\*", found), 0u);  // a root lists no `.` or `..`
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "Program Files.txt");
  EXPECT_EQ(found[0].shortName, "PROGRA~1.TXT");
  EXPECT_EQ(found[0].size, 5u);
  EXPECT_EQ(found[0].attributes, attr::kArchive);
  EXPECT_NE(found[0].lastWriteTime, 0u);
  EXPECT_EQ(found[1].name, "WINDOWS");
  EXPECT_EQ(found[1].shortName, "");
  EXPECT_EQ(found[1].attributes, attr::kDirectory);
  ASSERT_EQ(files.Find("C:\\WINDOWS\\*.*", found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(found[0].attributes & attr::kDirectory, attr::kDirectory);
}

TEST(FindTest, ListsWhatAnotherProgramChangedSinceTheLastSearch) {
  TestMachine m;
  Files& files = m->files();
  m.WriteFile("C:\\CPS\\00001A\\CPC.HDR", "");
  std::vector<FindData> found;
  ASSERT_EQ(files.Find("C:\\CPS\\*.*", found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", "00001A"}));
  m.MakeFolder("C:\\CPS\\00001B");
  ASSERT_EQ(files.MoveFile("C:\\CPS\\00001A", "C:\\CPS\\00001A.DEL"), 0u);
  ASSERT_EQ(files.Find("C:\\CPS\\*.*", found), 0u);
  EXPECT_EQ(Names(found), (std::vector<std::string>{".", "..", "00001A.DEL", "00001B"}));
}

}  // namespace
}  // namespace plat::standin
