// DOS path parsing, search patterns and 8.3 aliases: the pure rules under the Files service.
#include <gtest/gtest.h>

#include "platform/standin/dos_path.h"
#include "platform/standin/dos_wildcard.h"
#include "platform/standin/short_names.h"

namespace plat::standin {
namespace {

// Drive letters are uppercased, / becomes \, repeated separators collapse, and "." and ".."
// resolve, with ".." stopping at the root. A trailing separator leaves the text but is recorded. A
// path without a drive letter fails with kPathNotFound, and | * or : inside a part fails with
// kInvalidName.
TEST(DosPathTest, NormalisesAsWindowsDoes) {
  struct Case {
    const char* text;
    Error error;
    const char* normal;
    bool trailing;
  } cases[] = {
      {"C:\\VNTL\\CPS\\00001A", 0, "C:\\VNTL\\CPS\\00001A", false},
      {"c:/vntl//cps/", 0, "C:\\vntl\\cps", true},
      {"C:\\A\\.\\B\\..\\C", 0, "C:\\A\\C", false},
      {"C:\\..\\..\\WINDOWS", 0, "C:\\WINDOWS", false},  // never above the root
      {"C:..", 0, "C:\\", false},
      {"C:\\A.\\B. .", 0, "C:\\A\\B", false},  // trailing dots and blanks go
      {"C:\\...\\X", 0, "C:\\X", false},
      {"C:", 0, "C:\\", false},
      {"\\WINDOWS", err::kPathNotFound, "", false},
      {"WINDOWS\\WIN.INI", err::kPathNotFound, "", false},
      {"1:\\X", err::kPathNotFound, "", false},
      {"C:\\A|B", err::kInvalidName, "", false},
      {"C:\\A*", err::kInvalidName, "", false},
      {"C:\\A\\B:C", err::kInvalidName, "", false},
  };
  for (const Case& c : cases) {
    DosPath path;
    EXPECT_EQ(ParseDosPath(c.text, path), c.error) << c.text;
    // After a failed parse only the error is compared.
    if (c.error != 0) continue;
    EXPECT_EQ(path.Text(), c.normal) << c.text;
    EXPECT_EQ(path.trailingSeparator, c.trailing) << c.text;
  }
  DosPath pattern;
  // The third argument lets the last part hold wildcards; a wildcard in an earlier part is still
  // an invalid name.
  ASSERT_EQ(ParseDosPath("C:\\CPS\\*.", pattern, true), 0u);
  EXPECT_EQ(pattern.parts.back(), "*.");  // a pattern keeps its dot
  EXPECT_EQ(ParseDosPath("C:\\C*S\\*.*", pattern, true), err::kInvalidName);
}

// Matching ignores case and takes the extension after the last dot, so *.PAR fits A.B.PAR. A ? at
// the end of the base or extension may match nothing, as with BFBOOT_.TMP, but inside a part it
// needs one character, so A?C misses AC. "*." fits only names without an extension.
TEST(DosWildcardTest, MatchesAsFindFirstFileDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "00001A", true},
      {"*.*", "CPC.HDR", true},
      {"*.*", ".", true},
      {"*", "Program Files", true},
      {"*.PAR", "000007.PAR", true},
      {"*.PAR", "000007.par", true},
      {"*.PAR", "A.B.PAR", true},
      {"*.PAR", "000007.PARX", false},
      {"*.PAR", "PAR", false},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"BFBOOT_?.TMP", "BFBOOT_D.TMP", true},
      {"BFBOOT_?.TMP", "bfboot_c.tmp", true},
      {"BFBOOT_?.TMP", "BFBOOT_.TMP", true},
      {"BFBOOT_?.TMP", "BFBOOT_DE.TMP", false},
      {"??????", "00001A", true},
      {"??????", "00001", true},
      {"??????", "0000001", false},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"*.DEL", "00001C.DEL", true},
      {"*X*", "ABC", false},
      {"CPC.HDR", "cpc.hdr", true},
      {"*.TXT", "notes.txt", true},
      {"*.T?T", "A.TXT", true},
      {"*.T?T", "A.TT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

// Paths match part by part after normalising, so C:\VNTL\*.* misses C:\VNTLX. A trailing * covers
// everything below it and a leading * any folders above. A pattern without wildcards fits only
// that exact path.
TEST(DosWildcardTest, PathPatternsOfFaults) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  } cases[] = {
      {"C:\\VNTL\\*", "C:\\VNTL\\CPS\\00001A\\CPC.HDR", true},
      {"c:/vntl/*.*", "C:\\VNTL\\CPS", true},
      {"C:\\VNTL\\*.*", "C:\\VNTLX", false},
      {"*\\CPC.HDR", "D:\\VNTL\\CPS\\00001B\\CPC.HDR", true},
      {"*\\CPC.HDR", "D:\\VNTL\\CPS\\00001B\\CPC.HDX", false},
      {"?:\\AUTOEXEC.BAT", "A:\\AUTOEXEC.BAT", true},
      {"C:\\WIN.INI", "C:\\WINDOWS\\WIN.INI", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPathPattern(c.pattern, c.path), c.match) << c.pattern << " vs " << c.path;
  }
}

// A short name has a base of one to eight characters, at most one dot and an extension of up to
// three. + and blanks are not allowed but ~ is, and a leading or trailing dot fails.
TEST(ShortNamesTest, ValidShortNamesNeedNoAlias) {
  for (const char* name : {"CPC.HDR", "00001A", "autoexec.bat", "A", "12345678.123", "~DF1.TMP"}) {
    EXPECT_TRUE(IsShortName(name)) << name;
  }
  for (const char* name :
       {"Program Files", "123456789", "A.BCDE", "A.B.C", "A+B", ".profile", "A.", "", "."}) {
    EXPECT_FALSE(IsShortName(name)) << name;
  }
}

TEST(ShortNamesTest, AliasesAreNumberedInBirthOrder) {
  std::vector<std::string> names = {"Program Files", "Program Data", "PROGRA~1",     "readme.html",
                                    "a+b c.txt",     ".config",      "My Documents", "x.y.z.long"};
  // "Program Data" was made after "Program Files"; PROGRA~1 exists as a real name.
  std::vector<std::uint64_t> birth = {1, 2, 3, 4, 5, 6, 7, 8};
  // An empty alias means the name is already short. PROGRA~1 is a real name, so Program Files and
  // Program Data take ~2 and ~3 in birth order. Bases are uppercased, lose blanks and earlier
  // dots, turn + into _ and are cut to six characters. A leading dot is dropped rather than
  // starting an extension. The extension is the first three characters after the last dot.
  auto aliases = AssignShortNames(names, {}, [&](std::size_t i) { return birth[i]; });
  EXPECT_EQ(aliases[0], "PROGRA~2");
  EXPECT_EQ(aliases[1], "PROGRA~3");
  EXPECT_EQ(aliases[2], "");
  EXPECT_EQ(aliases[3], "README~1.HTM");
  EXPECT_EQ(aliases[4], "A_BC~1.TXT");
  EXPECT_EQ(aliases[5], "CONFIG~1");
  EXPECT_EQ(aliases[6], "MYDOCU~1");
  EXPECT_EQ(aliases[7], "XYZ~1.LON");

  // A name added later does not move the aliases of the others.
  names.push_back("Program Apps");
  birth.push_back(9);
  auto later = AssignShortNames(names, {}, [&](std::size_t i) { return birth[i]; });
  EXPECT_EQ(later[0], "PROGRA~2");
  EXPECT_EQ(later[1], "PROGRA~3");
  EXPECT_EQ(later[8], "PROGRA~4");

  // Aliases kept from when the names were made win over the birth order, unless they no longer
  // fit the name (it was renamed) or another name has them.
  std::vector<std::string> kept(names.size());
  kept[0] = "PROGRA~5";
  kept[1] = "MYDOCU~1";  // not an alias of "Program Data"
  kept[6] = "PROGRA~5";  // taken
  auto honoured = AssignShortNames(names, kept, [&](std::size_t i) { return birth[i]; });
  EXPECT_EQ(honoured[0], "PROGRA~5");
  EXPECT_EQ(honoured[1], "PROGRA~2");
  EXPECT_EQ(honoured[6], "MYDOCU~1");
  EXPECT_EQ(honoured[8], "PROGRA~3");
}

TEST(ShortNamesTest, ManyCollisionsShortenTheBase) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("Checkpoint file " + std::to_string(i) + ".dat");
  // From ~10 on, the base gives up a character so the alias stays at eight: CHECKP~9 is followed
  // by CHECK~10.
  auto aliases = AssignShortNames(names, {}, [](std::size_t i) { return i; });
  EXPECT_EQ(aliases[0], "CHECKP~1.DAT");
  EXPECT_EQ(aliases[8], "CHECKP~9.DAT");
  EXPECT_EQ(aliases[9], "CHECK~10.DAT");
  EXPECT_EQ(aliases[11], "CHECK~12.DAT");
}

}  // namespace
}  // namespace plat::standin
