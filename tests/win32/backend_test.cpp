// The Win32 backend against the contract of the platform's interfaces (platform/*.h), on the
// system the tests run on. Where the system itself answers differently from the stand-in, the
// case says so and docs/win32.md lists it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/profiles.h"
#include "platform/registry.h"
#include "platform/threads.h"
#include "platform/ui.h"
#include "platform/volumes.h"

namespace tolvane::win32_test {
namespace {

plat::Machine& Machine() {
  return plat::CurrentMachine();
}

constexpr std::string_view kFolder = "D:\\BACKEND";

class BackendTest : public ::testing::Test {
 protected:
  // SetUp asserts that creating the folder returns 0, so the folder must not exist yet when the
  // test starts: creating an existing folder gives kAlreadyExists, as
  // FileCallsGiveTheSystemsErrors expects.
  void SetUp() override { ASSERT_EQ(Machine().files().CreateDirectory(kFolder), 0u); }
  // Joins with one backslash, e.g. Path("a.txt") gives "D:\BACKEND\a.txt"; a name may carry a
  // subfolder, as "full\c.txt" does.
  static std::string Path(std::string_view name) {
    return std::string(kFolder) + "\\" + std::string(name);
  }
  // An ASSERT inside a void helper returns from the helper alone, so a failed write is reported
  // but the calling test goes on.
  static void Write(std::string_view name, std::string_view text) {
    ASSERT_EQ(plat::WriteWholeFile(Machine().files(), Path(name), text), 0u);
  }
};

// The expected order compares names without case: "A Long File Name.text" comes before "Alpha.txt"
// because the space after 'A' sorts below 'l', and "beta.txt" < "delta" < "GAMMA.TXT" once case is
// ignored.
TEST_F(BackendTest, SearchesListDotsFirstThenByNameWithoutCase) {
  plat::Files& files = Machine().files();
  for (const char* name : {"beta.txt", "Alpha.txt", "GAMMA.TXT", "A Long File Name.text"}) {
    Write(name, "x");
  }
  ASSERT_EQ(files.CreateDirectory(Path("delta")), 0u);
  std::vector<plat::FindData> found;
  // "*.*" also matches names with no dot, such as "delta", ".", and "..".
  ASSERT_EQ(files.Find(Path("*.*"), found), 0u);
  std::vector<std::string> names;
  for (const auto& entry : found) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A Long File Name.text", "Alpha.txt",
                                             "beta.txt", "delta", "GAMMA.TXT"}));
  // The indexes follow the expected list: 2 is the long name, 5 is the folder "delta" and 6 is
  // "GAMMA.TXT", whose size is 1 because Write put "x" in it.
  EXPECT_FALSE(found[2].shortName.empty()) << "a long name has an 8.3 alias";
  EXPECT_TRUE(found[6].shortName.empty()) << "a valid 8.3 name has none";
  EXPECT_EQ(found[6].size, 1u);
  EXPECT_NE(found[5].attributes & plat::attr::kDirectory, 0u);

  // The alias names the file too, in searches and opens alike.
  std::string shortPath;
  // The short path must be the folder plus the alias the search reported, so both calls have to
  // agree on the alias.
  ASSERT_EQ(files.GetShortPathName(Path("A Long File Name.text"), shortPath), 0u);
  EXPECT_EQ(shortPath, Path(found[2].shortName));
  EXPECT_TRUE(plat::PathExists(files, shortPath));
  EXPECT_EQ(files.GetShortPathName(Path("missing.txt"), shortPath), plat::err::kFileNotFound);
}

// A braced array evaluates its initializers in order, so the calls run top to bottom: the refused
// move leaves a.txt in place for the copy and the replace, and the replace comes last because it
// changes b.txt.
TEST_F(BackendTest, FileCallsGiveTheSystemsErrors) {
  plat::Files& files = Machine().files();
  Write("a.txt", "a");
  Write("b.txt", "b");
  ASSERT_EQ(files.CreateDirectory(Path("full")), 0u);
  Write("full\\c.txt", "c");
  std::vector<plat::FindData> found;
  struct Case {
    const char* what;
    plat::Error got;
    plat::Error expected;
  };
  // Each entry makes its call while the array is built, so the "find" cases reuse `found` and the
  // later entries see the files as the earlier calls left them.
  const Case cases[] = {
      {"find in a missing folder", files.Find(Path("none\\*.*"), found), plat::err::kPathNotFound},
      {"find nothing", files.Find(Path("*.zzz"), found), plat::err::kFileNotFound},
      {"delete a missing file", files.DeleteFile(Path("none.txt")), plat::err::kFileNotFound},
      {"move onto a file", files.MoveFile(Path("a.txt"), Path("b.txt")), plat::err::kAlreadyExists},
      {"copy onto a file, failing", files.CopyFile(Path("a.txt"), Path("b.txt"), true),
       plat::err::kFileExists},
      {"make an existing folder", files.CreateDirectory(Path("full")), plat::err::kAlreadyExists},
      {"remove a full folder", files.RemoveDirectory(Path("full")), plat::err::kDirNotEmpty},
      {"replace a file", files.ReplaceFile(Path("a.txt"), Path("b.txt")), plat::err::kSuccess},
  };
  // The description streamed after each check names the failing case.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  std::string text;
  // ReplaceFile(a.txt, b.txt) put a.txt's content in b.txt, so b.txt now reads "a" instead of "b".
  ASSERT_EQ(plat::ReadWholeFile(files, Path("b.txt"), text), 0u);
  EXPECT_EQ(text, "a");
}

TEST_F(BackendTest, ShareModesKeepOtherOpensOut) {
  plat::Files& files = Machine().files();
  Write("shared.txt", "text");
  std::unique_ptr<plat::File> first;
  std::unique_ptr<plat::File> second;
  // The first handle reads and lets others only read, and it stays open until `first` is destroyed
  // at the end of the test.
  ASSERT_EQ(files.Open(Path("shared.txt"), plat::access::kRead, plat::share::kRead,
                       plat::Disposition::kOpenExisting, plat::attr::kNormal, first),
            0u);
  // A write open conflicts with the first handle's read-only sharing, while the read open below
  // fits it.
  EXPECT_EQ(files.Open(Path("shared.txt"), plat::access::kWrite, plat::share::kRead,
                       plat::Disposition::kOpenExisting, plat::attr::kNormal, second),
            plat::err::kSharingViolation);
  EXPECT_EQ(files.Open(Path("shared.txt"), plat::access::kRead, plat::share::kRead,
                       plat::Disposition::kOpenExisting, plat::attr::kNormal, second),
            0u);
  // Deleting is refused while either handle is open, because neither open shares delete.
  EXPECT_EQ(files.DeleteFile(Path("shared.txt")), plat::err::kSharingViolation);
}

TEST_F(BackendTest, ProfilesReadAndWriteAsTheContractSays) {
  plat::Profiles& profiles = Machine().profiles();
  const std::string file = Path("test.ini");
  // The section is "[Numbers]", yet the lookups below use "numbers", so section names match
  // without case.
  Write("test.ini",
        "[Numbers]\r\nplain=42\r\nsigned= -12abc\r\nword=abc\r\nempty=\r\n"
        "quoted=\"two words\"\r\nfirst=1\r\nFIRST=2\r\n");
  struct IntCase {
    const char* key;
    std::int32_t expected;
  };
  for (const IntCase& c : {IntCase{"plain", 42}, IntCase{"signed", -12}, IntCase{"word", 0},
                           IntCase{"empty", 7}, IntCase{"missing", 7}, IntCase{"first", 1}}) {
    // Worked cases: "plain" gives 42; " -12abc" gives -12, because the leading space is skipped
    // and reading stops at 'a'; "abc" gives 0, not the default; an empty or missing value gives
    // the default 7; "first" gives 1, because the earlier of the two case-equal keys wins.
    EXPECT_EQ(profiles.GetPrivateProfileInt("numbers", c.key, 7, file), c.expected) << c.key;
  }
  // The surrounding quotes are stripped from the value.
  EXPECT_EQ(profiles.GetPrivateProfileString("Numbers", "quoted", "", 260, file), "two words");
  // A size of 2 holds one character plus the terminator, so "42" comes back as "4".
  EXPECT_EQ(profiles.GetPrivateProfileString("Numbers", "plain", "", 2, file), "4");
  // Trailing spaces of the default are trimmed; with a size of 0, nothing comes back.
  EXPECT_EQ(profiles.GetPrivateProfileString("Numbers", "missing", "dflt  ", 260, file), "dflt");
  EXPECT_EQ(profiles.GetPrivateProfileString("Numbers", "plain", "", 0, file), "");

  // Writes that would not read back as written are refused, the file untouched.
  for (const auto& [section, key, value] :
       {std::tuple<const char*, const char*, const char*>{"S", "k", "line\nbreak"},
        {"S", "k=v", "x"},
        {"S", "[k", "x"},
        {"S]", "k", "x"}}) {
    // The four cases are a value with a line break, a key holding '=', a key starting with '[' and
    // a section holding ']'; each would change the file's lines if it were written.
    EXPECT_EQ(profiles.WritePrivateProfileString(section, key, value, file),
              plat::err::kInvalidParameter)
        << section << " " << key;
  }
  // The new section is found with other case ("new", "KEY"); writing std::nullopt then deletes the
  // key, so the default "gone" comes back.
  EXPECT_EQ(profiles.WritePrivateProfileString("New", "key", "value", file), 0u);
  EXPECT_EQ(profiles.GetPrivateProfileString("new", "KEY", "", 260, file), "value");
  EXPECT_EQ(profiles.WritePrivateProfileString("New", "key", std::nullopt, file), 0u);
  EXPECT_EQ(profiles.GetPrivateProfileString("New", "key", "gone", 260, file), "gone");
  // A file in a missing folder is not created: the write fails with kPathNotFound, and a read
  // returns the default.
  EXPECT_EQ(profiles.WritePrivateProfileString("S", "k", "v", Path("none\\x.ini")),
            plat::err::kPathNotFound);
  EXPECT_EQ(profiles.GetPrivateProfileString("S", "k", "none", 260, Path("none\\x.ini")), "none");
}

TEST_F(BackendTest, WinIniIsTheWindowsFoldersProfile) {
  plat::Profiles& profiles = Machine().profiles();
  // WriteProfileString targets WIN.INI: the bare name "WIN.INI" given to the private call reaches
  // the same file, and section and key match without case.
  ASSERT_EQ(profiles.WriteProfileString("intl", "sDate", "."), 0u);
  EXPECT_EQ(profiles.GetProfileString("Intl", "sdate", "/", 8), ".");
  EXPECT_EQ(profiles.GetPrivateProfileString("intl", "sDate", "/", 8, "WIN.INI"), ".");
}

TEST_F(BackendTest, RegistryKeysAndStringValues) {
  plat::Registry& registry = Machine().registry();
  std::unique_ptr<plat::RegistryKey> key;
  // Opening a key that does not exist fails with kFileNotFound; the key is not created.
  EXPECT_EQ(registry.OpenKey(registry.LocalMachine(), "SOFTWARE\\TolvaneTest\\Missing",
                             plat::regsam::kRead, key),
            plat::err::kFileNotFound);
  // CreateKey makes the intermediate "Deep" key along with "Key".
  ASSERT_EQ(registry.CreateKey(registry.LocalMachine(), "SOFTWARE\\TolvaneTest\\Deep\\Key",
                               plat::regsam::kAllAccess, key),
            0u);
  ASSERT_EQ(registry.SetValue(*key, "Name", "twelve chars"), 0u);
  std::string value = "unchanged";
  // "twelve chars" is 12 characters and needs 13 bytes with its terminator; size 12 gives
  // kMoreData and leaves `value` as it was, and size 13 fills it.
  EXPECT_EQ(registry.QueryValue(*key, "Name", 12, value), plat::err::kMoreData);
  EXPECT_EQ(value, "unchanged");
  EXPECT_EQ(registry.QueryValue(*key, "Name", 13, value), 0u);
  EXPECT_EQ(value, "twelve chars");
  EXPECT_EQ(registry.QueryValue(*key, "Other", 260, value), plat::err::kFileNotFound);
  std::unique_ptr<plat::RegistryKey> readOnly;
  // A key opened with query rights alone can be read but not written, so SetValue through it gives
  // kAccessDenied.
  ASSERT_EQ(registry.OpenKey(registry.LocalMachine(), "SOFTWARE\\TolvaneTest\\Deep\\Key",
                             plat::regsam::kQueryValue, readOnly),
            0u);
  EXPECT_EQ(registry.SetValue(*readOnly, "Name", "x"), plat::err::kAccessDenied);
  EXPECT_EQ(registry.Flush(*key), 0u);
}

TEST(BackendThreads, MachineLocksKeepEveryOtherHandleOut) {
  plat::Threads& threads = Machine().threads();
  std::unique_ptr<plat::MachineLock> lock;
  std::unique_ptr<plat::MachineLock> other;
  // Lock names compare with case: "drive-c" is a separate lock from the held "drive-C".
  ASSERT_EQ(threads.TryMachineLock("drive-C", lock), 0u);
  EXPECT_EQ(threads.TryMachineLock("drive-C", other), plat::err::kSharingViolation);
  EXPECT_EQ(threads.TryMachineLock("drive-c", other), 0u) << "names differ by case";
  // Destroying a lock frees its name, so "drive-C" can be taken again below; an empty name is
  // refused.
  other.reset();
  lock.reset();
  EXPECT_EQ(threads.TryMachineLock("drive-C", lock), 0u);
  EXPECT_EQ(threads.TryMachineLock("", other), plat::err::kInvalidParameter);
}

TEST(BackendThreads, AMutexLeftByItsThreadIsAbandoned) {
  plat::Threads& threads = Machine().threads();
  std::unique_ptr<plat::Mutex> mutex;
  ASSERT_EQ(threads.CreateMutex(false, mutex), 0u);
  std::unique_ptr<plat::Thread> thread;
  // The mutex starts unowned; the thread takes it, exits with 5 and never releases it, which
  // leaves the mutex abandoned.
  ASSERT_EQ(
      threads.CreateThread(
          [&] { return mutex->Wait(plat::kInfinite) == plat::WaitResult::kObject0 ? 5u : 6u; },
          "owner", thread),
      0u);
  ASSERT_EQ(thread->Wait(plat::kInfinite), plat::WaitResult::kObject0);
  EXPECT_EQ(thread->ExitCode(), 5u);
  // The main thread cannot release a mutex it does not own.
  EXPECT_FALSE(mutex->Release()) << "not the owner";
  // The kAbandoned wait still gives this thread ownership, so the next wait is a recursive
  // success, and two Releases are needed to undo both waits.
  EXPECT_EQ(mutex->Wait(0), plat::WaitResult::kAbandoned);
  EXPECT_EQ(mutex->Wait(0), plat::WaitResult::kObject0) << "recursive";
  EXPECT_TRUE(mutex->Release());
  EXPECT_TRUE(mutex->Release());
  std::unique_ptr<plat::Thread> none;
  // An empty function is refused instead of starting a thread.
  EXPECT_EQ(threads.CreateThread({}, "none", none), plat::err::kInvalidParameter);
}

// The system's tick count lags behind its sleeps (by a step of about 16 ms, more on a busy
// host): each sleep must still show its whole time on the machine's clock, as the library's
// timer thread, which ends on a sleep cut short, relies on. A message poll between the sleeps
// brings the tick count up to date, the case where a bare sleep looked short most often.
TEST(BackendClock, ASleepShowsItsWholeTimeOnTheTickCount) {
  plat::Clock& clock = Machine().clock();
  plat::Threads& threads = Machine().threads();
  plat::Ui& ui = Machine().ui();
  // 16, 17, 40 and 100 ms each run twice, so a short sleep caused by a stale tick count has two
  // chances to show up.
  for (const std::uint32_t milliseconds : {1u, 15u, 16u, 17u, 40u, 100u, 16u, 17u, 40u, 100u}) {
    plat::Msg message;
    ui.PeekMessage(message, plat::HWnd::kNone, 0, 0, plat::pm::kNoRemove);
    const std::uint32_t before = clock.GetTickCount();
    threads.Sleep(milliseconds);
    // Unsigned subtraction survives a wrap of the tick count: before 0xFFFFFFF0 and after 0x10
    // give 0x20, which is 32 ms.
    EXPECT_GE(clock.GetTickCount() - before, milliseconds);
  }
}

TEST(BackendClock, LocalTimeConversionsGoBothWays) {
  plat::Clock& clock = Machine().clock();
  const plat::SystemTime utc{2026, 7, 0, 14, 12, 30, 15, 0};
  plat::SystemTime local;
  plat::SystemTime back;
  ASSERT_TRUE(clock.SystemTimeToTzSpecificLocalTime(utc, local));
  ASSERT_TRUE(clock.TzSpecificLocalTimeToSystemTime(local, back));
  // The input's dayOfWeek is kept as given, while the round trip may fill in the real weekday, so
  // it is copied over before the whole structs are compared.
  back.dayOfWeek = utc.dayOfWeek;
  EXPECT_EQ(back, utc);
  plat::FileTime now = clock.GetSystemTimeAsFileTime();
  plat::FileTime localNow = 0;
  plat::FileTime utcAgain = 0;
  ASSERT_TRUE(clock.FileTimeToLocalFileTime(now, localNow));
  ASSERT_TRUE(clock.LocalFileTimeToFileTime(localNow, utcAgain));
  // The file-time round trip must give back exactly the same value, with no rounding.
  EXPECT_EQ(utcAgain, now);
}

TEST(BackendVolumes, TheExtendedFreeSpaceCallIsFoundAtRunTime) {
  plat::Volumes& volumes = Machine().volumes();
  EXPECT_EQ(volumes.GetDriveType("D:\\"), plat::DriveType::kFixed);
  EXPECT_EQ(volumes.GetDriveType("Q:\\"), plat::DriveType::kNoRootDir);
  // Bits 2 and 3 of the mask are C: and D:, the drives the tests run on.
  EXPECT_NE(volumes.GetLogicalDrives() & 0xCu, 0u);
  // The extended call is looked up at run time and may be empty, so the test asserts it exists
  // before calling it.
  plat::DiskFreeSpaceExProc extended = volumes.LookupDiskFreeSpaceEx();
  ASSERT_TRUE(extended);
  plat::DiskFreeSpaceEx space;
  ASSERT_EQ(extended("D:\\", space), 0u);
  plat::DiskFreeSpace clusters;
  // The older cluster-based call must also succeed on the same root; only the extended result's
  // byte counts are checked.
  ASSERT_EQ(volumes.GetDiskFreeSpace("D:\\", clusters), 0u);
  EXPECT_GT(space.totalBytes, 0u);
  EXPECT_LE(space.freeBytesAvailable, space.totalBytes);
}

}  // namespace
}  // namespace tolvane::win32_test
