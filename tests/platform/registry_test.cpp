/*
 * Tests the machine's registry, which is kept as registry.ini in the machine folder. Each key path
 * is a section, values are name=value lines, and @ stands for the default value. The fixture
 * starts every test from kRegistryIni. The helpers open or create keys under LocalMachine, and
 * Query gives either the value or the error in brackets, so one table can hold both outcomes. The
 * cases cover case-blind lookup, buffer sizes, access rights, persistence across Reopen, refusing
 * what the file cannot hold, changes by other processes, an unreadable file, concurrent writers
 * and injected faults.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <thread>
#include <vector>

#include "platform/standin/host_io.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::kDefaultMachineIni;
using tolvane::test::TestMachine;

constexpr std::string_view kAppPaths =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE";
// Two keys, each with one value: the default of the App Paths key and RootDir of KrCpc. Their
// parent keys exist only as parts of these paths.
constexpr std::string_view kRegistryIni =
    "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE]\n"
    "@=C:\\Program Files\\Tolvane\\CPCTRAY.EXE\n"
    "[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\n"
    "RootDir=C:\\VNTL\n";

class RegistryTest : public ::testing::Test {
 protected:
  Registry& registry() { return m->registry(); }

  // Uses EXPECT rather than ASSERT, so a failed open is reported and the test goes on.
  std::unique_ptr<RegistryKey> Open(std::string_view path, std::uint32_t access) {
    std::unique_ptr<RegistryKey> key;
    EXPECT_EQ(registry().OpenKey(registry().LocalMachine(), path, access, key), err::kSuccess)
        << path;
    return key;
  }

  std::unique_ptr<RegistryKey> Create(std::string_view path, std::uint32_t access) {
    std::unique_ptr<RegistryKey> key;
    EXPECT_EQ(registry().CreateKey(registry().LocalMachine(), path, access, key), err::kSuccess)
        << path;
    return key;
  }

  /// The value, or the error in brackets.
  std::string Query(std::string_view path, std::string_view name, std::size_t size = 260) {
    std::unique_ptr<RegistryKey> key;
    if (Error e = registry().OpenKey(registry().LocalMachine(), path, regsam::kRead, key)) {
      return "[open " + std::to_string(e) + "]";
    }
    std::string value = "untouched";
    Error e = registry().QueryValue(*key, name, size, value);
    return e == err::kSuccess ? value : "[" + std::to_string(e) + " " + value + "]";
  }

  std::string RegistryText() const {
    std::string text;
    // Reads the raw file on the host, for checks on the exact text the registry writes.
    ReadHostFile(m.folder() + "/registry.ini", text);
    return text;
  }

  TestMachine m{kDefaultMachineIni, kRegistryIni};
};

// RootDir is C:\VNTL, 7 characters. A size of 8 fits it with its terminator, while 7 or 0 gives
// 234 and writes nothing. A key that exists only as a parent of another still opens but has no
// values (2). A prefix of a key name is no key, and a leading backslash or an empty part gives
// 161.
TEST_F(RegistryTest, OpensKeysAndReadsValuesIntoBoundedBuffers) {
  struct Case {
    std::string_view path;
    std::string_view name;
    std::size_t size;
    std::string expected;
  } cases[] = {
      {kAppPaths, "", 260, "C:\\Program Files\\Tolvane\\CPCTRAY.EXE"},
      {"software\\microsoft\\windows\\currentversion\\app paths\\cpctray.exe", "", 260,
       "C:\\Program Files\\Tolvane\\CPCTRAY.EXE"},
      {"SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "rootdir", 260, "C:\\VNTL"},
      {"SOFTWARE\\Vendrel\\Tolvane\\KrCpc\\", "RootDir", 8, "C:\\VNTL"},  // 7 + terminator
      {"SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir", 7, "[234 untouched]"},
      {"SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir", 0, "[234 untouched]"},
      {"SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "Missing", 260, "[2 untouched]"},
      {"SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "", 260, "[2 untouched]"},  // no default value
      {"SOFTWARE\\Vendrel\\Tolvane", "RootDir", 260, "[2 untouched]"},  // a parent exists
      {"SOFTWARE", "", 260, "[2 untouched]"},
      {"SOFTWARE\\Vendrel\\Tolv", "", 260, "[open 2]"},  // not a key, only a prefix of one
      {"SOFTWARE\\Vendrel\\Nothing", "", 260, "[open 2]"},
      {"\\SOFTWARE\\Vendrel", "", 260, "[open 161]"},
      {"SOFTWARE\\\\Vendrel", "", 260, "[open 161]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Query(c.path, c.name, c.size), c.expected) << c.path << " / " << c.name;
  }
}

// The subkey path is taken relative to the open key. An empty path opens the same key again.
TEST_F(RegistryTest, OpensSubkeysOfAnOpenKey) {
  auto vendrel = Open("SOFTWARE\\Vendrel", regsam::kAllAccess);
  std::unique_ptr<RegistryKey> krcpc;
  ASSERT_EQ(registry().OpenKey(*vendrel, "Tolvane\\KrCpc", regsam::kRead, krcpc), err::kSuccess);
  std::string value;
  EXPECT_EQ(registry().QueryValue(*krcpc, "RootDir", 260, value), err::kSuccess);
  EXPECT_EQ(value, "C:\\VNTL");
  std::unique_ptr<RegistryKey> same;
  EXPECT_EQ(registry().OpenKey(*krcpc, "", regsam::kRead, same), err::kSuccess);
}

// A read handle cannot set values and a write handle cannot query them, but a handle opened with
// the generic read right can query.
TEST_F(RegistryTest, AccessRightsOfTheHandleAreEnforced) {
  auto reading = Open("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", regsam::kRead);
  EXPECT_EQ(registry().SetValue(*reading, "RootDir", "D:\\X"), err::kAccessDenied);
  auto writing = Open("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", regsam::kWrite);
  std::string value;
  EXPECT_EQ(registry().QueryValue(*writing, "RootDir", 260, value), err::kAccessDenied);
  EXPECT_EQ(registry().SetValue(*writing, "RootDir", "D:\\X"), err::kSuccess);
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir"), "D:\\X");
  auto generic = Open("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", access::kRead);  // GENERIC_READ
  EXPECT_EQ(registry().QueryValue(*generic, "RootDir", 260, value), err::kSuccess);

  // Creating a key needs the right on its parent; opening an existing one through the
  // create call does not.
  auto parent = Open("SOFTWARE\\Vendrel\\Tolvane", regsam::kRead);
  std::unique_ptr<RegistryKey> key;
  EXPECT_EQ(registry().CreateKey(*parent, "Fresh", regsam::kAllAccess, key), err::kAccessDenied);
  EXPECT_EQ(registry().CreateKey(*parent, "KrCpc", regsam::kAllAccess, key), err::kSuccess);
  // The LocalMachine root handle takes no values.
  EXPECT_EQ(registry().SetValue(registry().LocalMachine(), "x", "y"), err::kAccessDenied);
}

// The path is given in lower case, but Extra\Deep is created under the existing Vendrel\Tolvane
// spelling. Extra is made only as a step on the way, so after Reopen it has no default value (2).
// Values with blanks, quotes, ';' or '=' must come back unchanged, which shows the file format
// does not trim or strip them.
TEST_F(RegistryTest, CreatedKeysAndValuesPersistForTheNextProcess) {
  auto deep = Create("software\\vendrel\\tolvane\\Extra\\Deep", regsam::kAllAccess);
  auto krcpc = Create("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", regsam::kAllAccess);
  struct Value {
    std::string_view name;
    std::string_view value;
  } values[] = {
      {"", "C:\\Program Files\\Tolvane"},
      {"Blanks", "  spaced  "},
      {"Quoted", "\"quoted\""},
      {"Single", "'x'"},
      {"Empty", ""},
      {"Comment", "a ; b"},
      {"Equals", "a=b"},
      {"RootDir", "D:\\VNTL"},
  };
  for (const Value& v : values) {
    EXPECT_EQ(registry().SetValue(*deep, v.name, v.value), err::kSuccess) << v.name;
  }
  EXPECT_EQ(registry().SetValue(*krcpc, "rootdir", "E:\\VNTL"), err::kSuccess);
  EXPECT_EQ(registry().Flush(*deep), err::kSuccess);
  deep.reset();
  krcpc.reset();

  m.Reopen();
  for (const Value& v : values) {
    EXPECT_EQ(Query("SOFTWARE\\VENDREL\\TOLVANE\\EXTRA\\DEEP", v.name), v.value) << v.name;
  }
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\Extra", ""), "[2 untouched]");
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir"), "E:\\VNTL");
  // The new key takes the spelling of the keys it lies under; a replaced value keeps its
  // place and the spelling of its name.
  std::string text = RegistryText();
  EXPECT_NE(text.find("[SOFTWARE\\Vendrel\\Tolvane\\Extra\\Deep]\n@=C:\\Program Files\\Tolvane\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\nRootDir=E:\\VNTL\n"), std::string::npos)
      << text;
}

// Each name refused here would read back as something else: '=' splits, @ is the default value, a
// leading blank is trimmed, '[' starts a section, and a line break starts a new line. A ']' in a
// key path gives kBadPathname. The file must stay byte for byte as it was.
TEST_F(RegistryTest, RefusesWhatRegistryIniCannotHold) {
  auto key = Create("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", regsam::kAllAccess);
  struct Case {
    std::string_view name;
    std::string_view value;
  } cases[] = {
      {"Line", "a\nb"}, {"Return", "a\rb"}, {"a=b", "x"},       {"@", "x"},
      {" padded", "x"}, {"[section", "x"},  {"new\nline", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registry().SetValue(*key, c.name, c.value), err::kInvalidParameter) << c.name;
  }
  std::unique_ptr<RegistryKey> bad;
  EXPECT_EQ(
      registry().CreateKey(registry().LocalMachine(), "SOFTWARE\\A]B", regsam::kAllAccess, bad),
      err::kBadPathname);
  EXPECT_EQ(RegistryText(), kRegistryIni);
}

// The appended line lands in the KrCpc section, as it is the last one in the file. It is seen at
// once even through a handle opened earlier, and a later SetValue by this process keeps it rather
// than writing back an older copy.
TEST_F(RegistryTest, ChangesOfAnotherProcessAreSeenAndKept) {
  auto key = Open("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", regsam::kAllAccess);
  // Another process of the machine adds a value while this one holds the key open.
  ASSERT_TRUE(
      WriteHostFileAtomic(m.folder() + "/registry.ini", std::string(kRegistryIni) + "Other=1\n"));
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "Other"), "1");
  EXPECT_EQ(registry().SetValue(*key, "Mine", "2"), err::kSuccess);
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "Other"), "1");
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "Mine"), "2");
}

// registry.ini is swapped for a folder of the same name. Every call then fails with 1016 instead
// of seeing an empty registry, including calls through a key opened before the swap. Putting the
// file back makes reads work again.
TEST_F(RegistryTest, ARegistryIniThatCannotBeReadFailsEveryCallInsteadOfReadingAsEmpty) {
  auto key = Open("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", regsam::kAllAccess);
  const std::string file = m.folder() + "/registry.ini";
  ASSERT_EQ(std::rename(file.c_str(), (file + ".kept").c_str()), 0);
  ASSERT_TRUE(MakeHostFolders(file));  // there, but not a file that can be read
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir"), "[open 1016]");
  std::string value;
  EXPECT_EQ(registry().QueryValue(*key, "RootDir", 260, value), 1016u);
  EXPECT_EQ(registry().SetValue(*key, "RootDir", "D:\\ELSEWHERE"), 1016u);
  std::unique_ptr<RegistryKey> created;
  EXPECT_EQ(
      registry().CreateKey(registry().LocalMachine(), "SOFTWARE\\New", regsam::kAllAccess, created),
      1016u);
  ASSERT_EQ(::rmdir(file.c_str()), 0);
  ASSERT_EQ(std::rename((file + ".kept").c_str(), file.c_str()), 0);
  EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir"), "C:\\VNTL");
}

// Four writers each set 10 values on one shared handle, and all 40 must be there afterwards.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  // Each writer takes the machine's registry lock as another process would.
  constexpr int kWriters = 4;
  constexpr int kValues = 10;
  auto key = Open("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", regsam::kAllAccess);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kValues; ++i) {
        std::string name = "v" + std::to_string(w) + "_" + std::to_string(i);
        EXPECT_EQ(registry().SetValue(*key, name, name), err::kSuccess);
      }
    });
  }
  for (auto& t : writers) t.join();
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValues; ++i) {
      std::string name = "v" + std::to_string(w) + "_" + std::to_string(i);
      EXPECT_EQ(Query("SOFTWARE\\Vendrel\\Tolvane\\KrCpc", name), name);
    }
  }
}

// For each call kind, the first matching call fails with the given error. The chain stops at the
// first failure, and the count must grow by exactly one, so the fault hit the first call of its
// kind and no later call of that kind was made.
TEST_F(RegistryTest, InjectedFaultsFailTheirCall) {
  struct Case {
    std::string_view call;
    Error error;
  } cases[] = {
      {"RegOpenKeyEx", err::kAccessDenied},       {"RegCreateKeyEx", err::kAccessDenied},
      {"RegQueryValueEx", err::kNotEnoughMemory}, {"RegSetValueEx", err::kDiskFull},
      {"RegFlushKey", err::kAccessDenied},
  };
  for (const Case& c : cases) {
    m->faults().Clear();
    m->faults().Add(Fault{std::string(c.call), "SOFTWARE\\Vendrel\\*", 1, c.error, false});
    const std::uint64_t before = m->faults().Count(c.call);
    std::unique_ptr<RegistryKey> key;
    std::string value;
    Error got = registry().CreateKey(registry().LocalMachine(), "SOFTWARE\\Vendrel\\Tolvane\\KrCpc",
                                     regsam::kAllAccess, key);
    if (got == err::kSuccess) {
      got = registry().OpenKey(registry().LocalMachine(), "SOFTWARE\\Vendrel\\Tolvane\\KrCpc",
                               regsam::kAllAccess, key);
    }
    if (got == err::kSuccess) got = registry().QueryValue(*key, "RootDir", 260, value);
    if (got == err::kSuccess) got = registry().SetValue(*key, "RootDir", "D:\\VNTL");
    if (got == err::kSuccess) got = registry().Flush(*key);
    EXPECT_EQ(got, c.error) << c.call;
    EXPECT_EQ(m->faults().Count(c.call), before + 1) << c.call;
  }
  // Faults on other keys leave these alone.
  m->faults().Clear();
  // The pattern SOFTWARE\Other* does not match the App Paths key, so reading it is not affected.
  m->faults().Add(Fault{"RegOpenKeyEx", "SOFTWARE\\Other*", 1, err::kAccessDenied, true});
  EXPECT_EQ(Query(kAppPaths, ""), "C:\\Program Files\\Tolvane\\CPCTRAY.EXE");
}

}  // namespace
}  // namespace plat::standin
