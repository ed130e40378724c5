// The changes the Files service tells a change hook: every kind, on a watched drive only, before
// the change (the hook reads the file as it was, whatever its share modes), refused when the
// hook says so, and none while the thread makes unrecorded changes.
#include "platform/file_changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/standin/companions.h"
#include "tests/support/test_machine.h"

namespace {

using tolvane::test::TestMachine;

/// Writes down what it is told: "kind path [target] (content before)".
class NotingHook final : public plat::FileChangeHook {
 public:
  void Attach(plat::Machine&) override {}
  // Builds one line per change: the kind's number, the path, any target, "replacing" when the
  // target is overwritten, and the content before the change. It returns refuse so a test can turn
  // the change down.
  plat::Error BeforeChange(plat::Machine& machine, const plat::FileChange& change,
                           plat::ChangedFile& file) override {
    std::string line =
        std::to_string(static_cast<int>(change.kind)) + " " + std::string(change.path);
    if (!change.target.empty()) line += " " + std::string(change.target);
    if (change.replaces) line += " replacing";
    // A new or empty file has no content part, so lines for creations end at the path or target.
    if (file.Size() > 0) {
      // The content as it is before the change, copied through the machine.
      EXPECT_EQ(file.CopyContent("E:\\COPY"), plat::err::kSuccess);
      std::string copy;
      plat::ReadWholeFile(machine.files(), "E:\\COPY", copy);
      line += " (" + copy + ")";
    }
    noted.push_back(line);
    // open goes up here and down in AfterChange, so a count back at 0 shows every change told was
    // also ended, refused ones included.
    ++open;
    return refuse;
  }
  void AfterChange(plat::Machine&, const plat::FileChange&) override { --open; }

  std::vector<std::string> noted;
  int open = 0;  ///< changes told and not yet over
  plat::Error refuse = plat::err::kSuccess;
};

// Each test gets a machine with an extra fixed drive E: and a hook set for the whole process; the
// destructor unsets the hook so later tests run without it.
class FileChangesTest : public ::testing::Test {
 protected:
  FileChangesTest()
      : m(std::string(tolvane::test::kDefaultMachineIni) +
          "[drive E]\ntype=fixed\ncapacity_kb=100000\n") {
    m.WriteFile("C:\\DATA\\A.TXT", "alpha");
    m.WriteFile("C:\\DATA\\Long Name.txt", "long");
    m.MakeFolder("C:\\DATA\\EMPTY");
    m.MakeFolder("D:\\DATA");
    plat::SetFileChangeHook(&hook);
    plat::standin::WatchDrives(m.machine(), 0x0C);  // C: and D:
  }
  ~FileChangesTest() override { plat::SetFileChangeHook(nullptr); }

  plat::Files& files() { return m->files(); }
  // Opens for writing with no sharing and fails the test on any error. The file closes when the
  // returned pointer is dropped.
  std::unique_ptr<plat::File> Open(std::string_view path, plat::Disposition disposition) {
    std::unique_ptr<plat::File> file;
    EXPECT_EQ(files().Open(path, plat::access::kWrite, plat::share::kNone, disposition,
                           plat::attr::kNormal, file),
              plat::err::kSuccess)
        << path;
    return file;
  }

  TestMachine m;
  NotingHook hook;
};

TEST_F(FileChangesTest, EveryKindOfChangeIsToldBeforeItIsMade) {
  std::uint32_t written = 0;
  // The path is given in lower case but told as C:\DATA\A.TXT.
  auto file = Open("c:\\data\\a.txt", plat::Disposition::kOpenExisting);
  EXPECT_TRUE(hook.noted.empty());  // opening changes nothing
  ASSERT_EQ(file->Write("XY", written), 0u);
  ASSERT_EQ(file->SetEndOfFile(), 0u);
  file.reset();
  // The returned file is dropped at once; the truncation is told at the open, before any write.
  Open("C:\\DATA\\A.TXT", plat::Disposition::kCreateAlways);
  Open("C:\\DATA\\NEW.TXT", plat::Disposition::kCreateNew);
  ASSERT_EQ(files().SetAttributes("C:\\DATA\\NEW.TXT", plat::attr::kHidden), 0u);
  // LONGNA~1.TXT is the short name of Long Name.txt; the hook is told the long path.
  ASSERT_EQ(files().MoveFile("C:\\DATA\\LONGNA~1.TXT", "C:\\DATA\\B.TXT"), 0u);
  ASSERT_EQ(files().ReplaceFile("C:\\DATA\\B.TXT", "C:\\DATA\\A.TXT"), 0u);
  ASSERT_EQ(files().CopyFile("C:\\DATA\\A.TXT", "C:\\DATA\\C.TXT", true), 0u);
  // A move across drives is told as a creation on D: followed by a deletion on C: that still shows
  // the content.
  ASSERT_EQ(files().MoveFile("C:\\DATA\\C.TXT", "D:\\DATA\\C.TXT"), 0u);
  ASSERT_EQ(files().DeleteFile("C:\\DATA\\NEW.TXT"), 0u);
  ASSERT_EQ(files().CreateDirectory("C:\\DATA\\Sub Folder"), 0u);
  ASSERT_EQ(files().RemoveDirectory("C:\\DATA\\EMPTY"), 0u);
  EXPECT_EQ(hook.noted, (std::vector<std::string>{
                            "2 C:\\DATA\\A.TXT (alpha)",
                            "3 C:\\DATA\\A.TXT (XYpha)",
                            "3 C:\\DATA\\A.TXT (XY)",
                            "1 C:\\DATA\\NEW.TXT",
                            "6 C:\\DATA\\NEW.TXT",
                            "5 C:\\DATA\\Long Name.txt C:\\DATA\\B.TXT",
                            "5 C:\\DATA\\B.TXT C:\\DATA\\A.TXT replacing",
                            "1 C:\\DATA\\C.TXT",
                            "1 D:\\DATA\\C.TXT",
                            "4 C:\\DATA\\C.TXT (long)",
                            "4 C:\\DATA\\NEW.TXT",
                            "7 C:\\DATA\\Sub Folder",
                            "8 C:\\DATA\\EMPTY",
                        }));
  // Every change told was also ended.
  EXPECT_EQ(hook.open, 0);
}

// Nothing is noted. E: is not watched, a missing file or an existing folder fails its check before
// the hook, changes under UnrecordedChanges are not told, and after WatchDrives with 0 no drive is
// watched.
TEST_F(FileChangesTest, OnlyWatchedDrivesAreToldAndOnlyChangesThatPassTheirChecks) {
  m.MakeFolder("E:\\DATA");
  Open("E:\\DATA\\X.TXT", plat::Disposition::kCreateNew);
  EXPECT_EQ(files().DeleteFile("C:\\DATA\\MISSING.TXT"), plat::err::kFileNotFound);
  EXPECT_EQ(files().CreateDirectory("C:\\DATA"), plat::err::kAlreadyExists);
  {
    // UnrecordedChanges is active only while this object lives, as the check after the block
    // shows.
    const plat::UnrecordedChanges unrecorded;
    EXPECT_TRUE(plat::UnrecordedChanges::Active());
    ASSERT_EQ(files().DeleteFile("C:\\DATA\\A.TXT"), 0u);
  }
  EXPECT_FALSE(plat::UnrecordedChanges::Active());
  EXPECT_TRUE(hook.noted.empty());
  plat::standin::WatchDrives(m.machine(), 0);
  ASSERT_EQ(files().DeleteFile("C:\\DATA\\Long Name.txt"), 0u);
  EXPECT_TRUE(hook.noted.empty());
  EXPECT_EQ(plat::standin::WatchedDrives(m.machine()), 0u);
}

// Each call returns the hook's error as its own and changes nothing. Seven calls are told, one per
// refused change; the first open is not told, since opening changes nothing.
TEST_F(FileChangesTest, AChangeTheHookRefusesIsNotMade) {
  hook.refuse = 112;
  auto file = Open("C:\\DATA\\A.TXT", plat::Disposition::kOpenExisting);
  std::uint32_t written = 0;
  // The open succeeded because opening changes nothing; only the write is refused.
  EXPECT_EQ(file->Write("XY", written), 112u);
  file.reset();
  std::unique_ptr<plat::File> none;
  EXPECT_EQ(files().Open("C:\\DATA\\A.TXT", plat::access::kWrite, plat::share::kNone,
                         plat::Disposition::kTruncateExisting, plat::attr::kNormal, none),
            112u);
  EXPECT_EQ(files().DeleteFile("C:\\DATA\\A.TXT"), 112u);
  EXPECT_EQ(files().MoveFile("C:\\DATA\\A.TXT", "C:\\DATA\\Z.TXT"), 112u);
  EXPECT_EQ(files().SetAttributes("C:\\DATA\\A.TXT", plat::attr::kReadOnly), 112u);
  EXPECT_EQ(files().CreateDirectory("C:\\DATA\\NEW"), 112u);
  EXPECT_EQ(files().RemoveDirectory("C:\\DATA\\EMPTY"), 112u);
  // The content is still "alpha", so the refused write and truncation left the file as it was.
  EXPECT_EQ(m.ReadFile("C:\\DATA\\A.TXT"), "alpha");
  std::uint32_t attributes = 0;
  ASSERT_EQ(files().GetAttributes("C:\\DATA\\A.TXT", attributes), 0u);
  EXPECT_EQ(attributes & plat::attr::kReadOnly, 0u);
  EXPECT_FALSE(m.Exists("C:\\DATA\\Z.TXT"));
  EXPECT_FALSE(m.Exists("C:\\DATA\\NEW"));
  EXPECT_TRUE(m.Exists("C:\\DATA\\EMPTY"));
  EXPECT_EQ(hook.noted.size(), 7u);
  EXPECT_EQ(hook.open, 0);
}

}  // namespace
