#include "platform/profiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

constexpr std::string_view kIni = "C:\\TOLVANE\\cpc.ini";

// As another program leaves it: CRLF line ends, comments, blank lines, sloppy spacing,
// duplicates and quotes.
constexpr std::string_view kForeignIni =
    "; settings written by the installer\r\n"
    "\r\n"
    "[CPC]\r\n"
    "; keepDays=7\r\n"
    "  keepDays  =  3  \r\n"
    "KEEPDAYS=9\r\n"
    "sShortDate=\"MM/DD/YY\"\r\n"
    "quotedBlanks=\"  x  \"\r\n"
    "single='abc'\r\n"
    "empty=\r\n"
    "long=0123456789\r\n"
    "noEquals\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "keepDays=5\r\n";

class ProfilesTest : public ::testing::Test {
 protected:
  Profiles& profiles() { return m->profiles(); }

  std::string Get(std::string_view section, std::string_view key,
                  std::string_view defaultValue = "<default>", std::size_t size = 260) {
    return profiles().GetPrivateProfileString(section, key, defaultValue, size, kIni);
  }

  Error Write(std::optional<std::string_view> section, std::optional<std::string_view> key,
              std::optional<std::string_view> value, std::string_view file = kIni) {
    return profiles().WritePrivateProfileString(section, key, value, file);
  }

  /// Names in a folder, to see that no temporary file is left behind.
  std::vector<std::string> FolderNames(std::string_view dosFolder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m.HostPath(dosFolder))) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TestMachine m;
};

TEST_F(ProfilesTest, ReadsAFileWrittenByAnotherProgram) {
  m.WriteFile(kIni, kForeignIni);
  struct Case {
    std::string_view section;
    std::string_view key;
    std::string_view defaultValue;
    std::size_t size;
    std::string expected;
  } cases[] = {
      {"CPC", "keepDays", "", 260, "3"},  // trimmed; the comment and the duplicate do not count
      {"cpc", "KEEPDAYS", "", 260, "3"},
      {"CPC", "sShortDate", "", 260, "MM/DD/YY"},
      {"CPC", "quotedBlanks", "", 260, "  x  "},
      {"CPC", "single", "", 260, "abc"},
      {"CPC", "empty", "dflt", 260, ""},  // present but empty: not the default
      {"CPC", "noEquals", "dflt", 260, "dflt"},
      {"CPC", "missing", "dflt  ", 260, "dflt"},  // the default loses its trailing blanks
      {"Missing", "keepDays", "dflt", 260, "dflt"},
      {"Other", "KeepDays", "", 260, "5"},
      {"CPC", "long", "", 11, "0123456789"},
      {"CPC", "long", "", 10, "012345678"},
      {"CPC", "long", "", 1, ""},
      {"CPC", "long", "", 0, ""},
      {"CPC", "missing", "abcdef", 4, "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get(c.section, c.key, c.defaultValue, c.size), c.expected)
        << c.section << "/" << c.key << " size " << c.size;
  }
  EXPECT_EQ(Get("CPC", "keepDays", "dflt", 260),
            profiles().GetPrivateProfileString("CPC", "keepDays", "", 260, "c:\\tolvane\\CPC.INI"));
  // The caller gets a C string: a value holding a NUL ends there.
  m.WriteFile(kIni, std::string("[CPC]\r\nnul=ab") + '\0' + "cd\r\n");
  EXPECT_EQ(Get("CPC", "nul", "", 260), "ab");
}

TEST_F(ProfilesTest, ReadsIntegersAsTheSystemDoes) {
  struct Case {
    std::string_view value;  // nullopt-like: empty view with missing = true
    bool missing;
    std::int32_t expected;
  } cases[] = {
      {"12", false, 12},
      {"+8", false, 8},
      {"-15", false, -15},
      {"\"   -15\"", false, -15},  // blanks kept by the quotes, skipped by the number
      {"12abc", false, 12},
      {"1 2", false, 1},
      {"0x1F", false, 0},
      {"abc", false, 0},
      {"-", false, 0},
      {"-0", false, 0},
      {"\"  \"", false, 0},
      {"", false, 42},  // empty: the default
      {"\"\"", false, 42},
      {"", true, 42},
      {"2147483647", false, INT32_MAX},
      {"-2147483648", false, INT32_MIN},
      {"4294967295", false, -1},  // 32 bits, wrapping
      {"99999999999999999999", false, 1661992959},
  };
  for (const Case& c : cases) {
    std::string text = "[CPC]\r\n";
    if (!c.missing) text += "value=" + std::string(c.value) + "\r\n";
    m.WriteFile(kIni, text);
    EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "value", 42, kIni), c.expected)
        << "'" << c.value << "'";
  }
}

TEST_F(ProfilesTest, WritesChangeOnlyWhatTheyName) {
  m.WriteFile(kIni, kForeignIni);
  EXPECT_EQ(Write("cpc", "KEEPDAYS", "4"), err::kSuccess);  // the first of the duplicates
  EXPECT_EQ(Write("CPC", "drives", "0000000C"), err::kSuccess);
  EXPECT_EQ(Write("New", "firstBoot", "Y"), err::kSuccess);
  EXPECT_EQ(Write("Other", std::nullopt, std::nullopt), err::kSuccess);
  EXPECT_EQ(m.ReadFile(kIni),
            "; settings written by the installer\r\n"
            "\r\n"
            "[CPC]\r\n"
            "; keepDays=7\r\n"
            "keepDays=4\r\n"
            "KEEPDAYS=9\r\n"
            "sShortDate=\"MM/DD/YY\"\r\n"
            "quotedBlanks=\"  x  \"\r\n"
            "single='abc'\r\n"
            "empty=\r\n"
            "long=0123456789\r\n"
            "noEquals\r\n"
            "drives=0000000C\r\n"
            "\r\n"
            "[New]\r\n"
            "firstBoot=Y\r\n");
  EXPECT_EQ(Get("CPC", "keepDays"), "4");
  // Deleting a key deletes it: the duplicate behind it does not come to light.
  EXPECT_EQ(Write("CPC", "keepdays", std::nullopt), err::kSuccess);
  EXPECT_EQ(Get("CPC", "keepDays"), "<default>");
  EXPECT_EQ(m.ReadFile(kIni).find("KEEPDAYS"), std::string::npos);
  EXPECT_EQ(Write("NEW", std::nullopt, "ignored"), err::kSuccess);
  EXPECT_EQ(Get("New", "firstBoot"), "<default>");
}

TEST_F(ProfilesTest, TheFirstWriteMakesTheFile) {
  m.MakeFolder("C:\\TOLVANE");
  EXPECT_EQ(Get("CPC", "keepDays"), "<default>");
  // Deleting what is not there changes nothing and makes no file.
  EXPECT_EQ(Write("CPC", "keepDays", std::nullopt), err::kSuccess);
  EXPECT_EQ(Write("CPC", std::nullopt, std::nullopt), err::kSuccess);
  EXPECT_FALSE(m.Exists(kIni));
  EXPECT_EQ(Write("CPC", "keepDays", "1"), err::kSuccess);
  EXPECT_EQ(Write("CPC", "firstBoot", "Y"), err::kSuccess);
  EXPECT_EQ(m.ReadFile(kIni), "[CPC]\r\nkeepDays=1\r\nfirstBoot=Y\r\n");
  EXPECT_EQ(Write(std::nullopt, std::nullopt, std::nullopt), err::kSuccess);  // the flush
  EXPECT_EQ(FolderNames("C:\\TOLVANE"), std::vector<std::string>{"cpc.ini"});
}

TEST_F(ProfilesTest, RefusesWhatWouldBreakTheFile) {
  m.WriteFile(kIni, "[CPC]\r\nkeepDays=1\r\n");
  using Opt = std::optional<std::string_view>;
  struct Case {
    Opt section, key, value;
  } cases[] = {
      {"CPC", "keepDays", "1\r\n[Evil]\r\nx=1"},
      {"CPC", "keepDays", "1\n2"},
      {"CPC", "keep\nDays", "1"},
      {"CPC", "keepDays\r", std::nullopt},
      {"CPC\r\n", "keepDays", "1"},
      {"CPC\n", std::nullopt, std::nullopt},
      {"CPC", "keepDays", std::string_view("1\0002", 3)},
      {"CPC", "a=b", "1"},  // would read back as key a
      {"C]PC", "x", "1"},   // would read back as section C
      {"CPC", "[x]", "1"},  // would read back as a section
      {"CPC", " ;x", "1"},  // would read back as a comment
      {std::nullopt, "keepDays", "1"},
      {std::nullopt, std::nullopt, "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Write(c.section, c.key, c.value), err::kInvalidParameter)
        << c.section.value_or("-") << "/" << c.key.value_or("-") << "/" << c.value.value_or("-");
  }
  EXPECT_EQ(m.ReadFile(kIni), "[CPC]\r\nkeepDays=1\r\n");
}

TEST_F(ProfilesTest, WinIniLivesInTheWindowsFolder) {
  m.WriteFile("C:\\WINDOWS\\win.ini", "[intl]\r\niTime=1\r\nsTime=.\r\ns1159=vorm.\r\n");
  EXPECT_EQ(profiles().GetProfileInt("INTL", "iTime", 0), 1);
  EXPECT_EQ(profiles().GetProfileString("INTL", "sTime", ":", 2), ".");
  EXPECT_EQ(profiles().GetProfileString("INTL", "s1159", "AM", 8), "vorm.");
  EXPECT_EQ(profiles().GetProfileString("INTL", "sShortDate", "MM/DD/YY", 32), "MM/DD/YY");
  EXPECT_EQ(profiles().WriteProfileString("intl", "sDecimal", ","), err::kSuccess);
  EXPECT_EQ(m.ReadFile("C:\\WINDOWS\\win.ini"),
            "[intl]\r\niTime=1\r\nsTime=.\r\ns1159=vorm.\r\nsDecimal=,\r\n");
  // A bare name lies in the Windows folder, a path from the root on its drive.
  EXPECT_EQ(profiles().GetPrivateProfileInt("Intl", "iTime", 0, "WIN.INI"), 1);
  EXPECT_EQ(Write("CPC", "keepDays", "2", "\\cpc.ini"), err::kSuccess);
  EXPECT_EQ(m.ReadFile("C:\\cpc.ini"), "[CPC]\r\nkeepDays=2\r\n");
  EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "keepDays", 0, "C:cpc.ini"), 2);
  EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "keepDays", 0, "c:/CPC.INI"), 2);
}

TEST_F(ProfilesTest, SeesEveryChangeOfAnotherProgram) {
  // Changes of the same size at once after one another: no file time tells them apart.
  for (int i = 0; i < 20; ++i) {
    m.WriteFile(kIni, "[CPC]\r\nminFree_C=" + std::to_string(100 + i) + "\r\n");
    EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "minFree_C", 0, kIni), 100 + i);
  }
  std::filesystem::remove(m.HostPath(kIni));
  EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "minFree_C", 0, kIni), 0);
}

TEST_F(ProfilesTest, WritesPersistForTheNextProcess) {
  m.MakeFolder("C:\\TOLVANE");
  ASSERT_EQ(Write("CPC", "keepDays", "6"), err::kSuccess);
  m.Reopen();
  EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "keepDays", 1, kIni), 6);
}

TEST_F(ProfilesTest, FailedWritesLeaveTheFileAsItWas) {
  m.WriteFile(kIni, "[CPC]\r\nkeepDays=1\r\n");
  EXPECT_EQ(Write("CPC", "keepDays", "2", "C:\\MISSING\\cpc.ini"), err::kPathNotFound);
  EXPECT_FALSE(m.Exists("C:\\MISSING"));

  m->faults().Add(Fault{"WritePrivateProfileString", "C:\\TOLVANE\\*", 1, err::kDiskFull});
  EXPECT_EQ(Write("CPC", "keepDays", "2"), err::kDiskFull);
  EXPECT_EQ(Get("CPC", "keepDays"), "1");
  EXPECT_EQ(Write("CPC", "keepDays", "3"), err::kSuccess);  // the fault fired once
  EXPECT_EQ(Get("CPC", "keepDays"), "3");

  std::filesystem::permissions(m.HostPath(kIni), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(Write("CPC", "keepDays", "4"), err::kAccessDenied);
  EXPECT_EQ(Get("CPC", "keepDays"), "3");
  EXPECT_EQ(FolderNames("C:\\TOLVANE"), std::vector<std::string>{"cpc.ini"});
}

TEST_F(ProfilesTest, AFaultAnywhereInAWriteLeavesTheOldFileOrTheNew) {
  // Fails the nth call of each kind a write makes, n = 1, 2, ... until the write makes fewer
  // calls of that kind than n. After each run the file is whole (old or new text, as the
  // result says) and no temporary file is left.
  const std::string oldText = "[CPC]\r\nkeepDays=1\r\n";
  const std::string newText = "[CPC]\r\nkeepDays=2\r\n";
  for (std::string_view kind : {"WritePrivateProfileString", "CreateFile", "GetFileSize",
                                "ReadFile", "GetTempFileName", "WriteFile", "MoveFileEx"}) {
    std::uint64_t n = 1;
    for (;; ++n) {
      m.WriteFile(kIni, oldText);
      m->faults().Clear();
      m->faults().Add(Fault{std::string(kind), "", n, err::kDiskFull});
      const std::uint64_t before = m->faults().Count(kind);
      Error e = Write("CPC", "keepDays", "2");
      if (m->faults().Count(kind) - before < n) {
        EXPECT_EQ(e, err::kSuccess) << kind << " " << n;
        break;
      }
      EXPECT_EQ(e, err::kDiskFull) << kind << " " << n;
      EXPECT_EQ(m.ReadFile(kIni), oldText) << kind << " " << n;
      EXPECT_EQ(FolderNames("C:\\TOLVANE"), std::vector<std::string>{"cpc.ini"}) << kind;
    }
    EXPECT_GT(n, 1u) << kind << " is never called";
  }
  EXPECT_EQ(m.ReadFile(kIni), newText);
}

TEST_F(ProfilesTest, AReadThatFailsUsesTheTextLastSeen) {
  m.WriteFile(kIni, "[CPC]\r\nkeepDays=5\r\n");
  m->faults().Add(Fault{"ReadFile", "*\\CPC.INI", 1, err::kSharingViolation, true});
  EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "keepDays", 1, kIni), 1);  // never read
  m->faults().Clear();
  EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "keepDays", 1, kIni), 5);
  m->faults().Add(Fault{"ReadFile", "*\\CPC.INI", 1, err::kSharingViolation, true});
  EXPECT_EQ(profiles().GetPrivateProfileInt("CPC", "keepDays", 1, kIni), 5);
  // A write does not go on from what it could not read.
  EXPECT_EQ(Write("CPC", "firstBoot", "N"), err::kSharingViolation);
  EXPECT_EQ(m.ReadFile(kIni), "[CPC]\r\nkeepDays=5\r\n");
}

TEST_F(ProfilesTest, ConcurrentWritersLoseNothing) {
  // Each writer takes the machine's profile lock as another process would.
  m.MakeFolder("C:\\TOLVANE");
  constexpr int kWriters = 3;
  constexpr int kKeys = 15;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "k" + std::to_string(w) + "_" + std::to_string(i);
        EXPECT_EQ(Write("CPC", key, key), err::kSuccess);
      }
    });
  }
  for (auto& t : writers) t.join();
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "k" + std::to_string(w) + "_" + std::to_string(i);
      EXPECT_EQ(Get("CPC", key), key);
    }
  }
}

}  // namespace
}  // namespace plat::standin
