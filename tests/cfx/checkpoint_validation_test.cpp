// Validating the checkpoints on the way to a restore target: change logs and directory files
// that are missing, short, damaged or unreadable, with their log lines and codes; every drive
// and step in order with the bar moving over the whole range; the first error and Cancel ending
// the validation.
#include "restore/checkpoint_validation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/cfx/engine_samples.h"
#include "tests/cfx/restore_check_fixture.h"

namespace cfx {
namespace {

// These paths are for checkpoint 7 on C:, which the single-checkpoint cases and fault tests use.
constexpr const char* kLog7 = "C:\\VNTL\\CPS\\000007\\CPC.LOG";
constexpr const char* kDir7 = "C:\\VNTL\\CPS\\000007\\DIRS\\00000001.DIR";

// RestoreCheckSetup supplies the machine, the state and the helpers for folders, checkpoints, the
// check dialog and the logs, which the tests below use.
class ValidationTest : public ::testing::Test, public RestoreCheckSetup {
 protected:
  /// The engine's CPC.LOG and directory file in the folder of `number` on each drive.
  void EngineData(std::string_view letters, std::int32_t number) {
    // The engine's own files walk clean, so a drive given these files passes both the log check
    // and the directory-file check.
    for (char letter : letters) {
      const std::string folder = Folder(letter, number);
      machine.WriteFile(folder + "\\CPC.LOG", tolvane::test::SampleChangeLog());
      machine.WriteFile(folder + "\\DIRS\\00000001.DIR", tolvane::test::SampleDirFile());
    }
  }

  // The fault makes the named call fail with access denied on that path. As the next test shows,
  // it affects only the next such call.
  void Fail(const char* call, const char* path) {
    machine->faults().Add(plat::standin::Fault{call, path, 1, plat::err::kAccessDenied, false});
  }
};

// A log cut off inside its last record is still sound; only a record of an unknown type fails.
// That case gives -2, which is logged in 32-bit hex as fffffffe. Two five-byte type 1 records put
// the type 4 at offset 10.
TEST(ValidationTableTest, ChangeLogs) {
  struct Case {
    const char* name;
    std::optional<std::string> log;  // nullopt: missing
    std::int32_t result;
    Lines errors;
  };
  // A type 1 record is its type byte and a four-byte word, five bytes in all.
  const std::string update = std::string("\x01") + std::string(4, '\0');
  const std::vector<Case> cases = {
      {"missing", std::nullopt, 0, {}},
      {"empty", "", 0, {}},
      {"one byte", "\x02", 0, {}},
      {"the engine's", tolvane::test::SampleChangeLog(), 0, {}},
      {"a last record running past the end",
       tolvane::test::SampleChangeLog() + "\x02\x01\x02",
       0,
       {}},
      {"a type 4 at offset 10",
       update + update + "\x04",
       -2,
       {"[fffffffe] Error at offset 10 in log file C:\\VNTL\\CPS\\000007\\CPC.LOG"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh setup so that no file or log line carries over from the case before
    // it.
    RestoreCheckSetup setup;
    if (c.log) setup.machine.WriteFile(kLog7, *c.log);
    EXPECT_EQ(ValidateCheckpointLog(setup.state, 'C', 7), c.result) << c.name;
    EXPECT_EQ(setup.ErrorLog(), c.errors) << c.name;
  }
}

// An open or read failure gives 0 and logs nothing. Each fault is used up by one call, so the
// third call reads the file and reports the type 4 at offset 0 with -2.
TEST_F(ValidationTest, AChangeLogThatCannotBeOpenedOrReadCountsAsSound) {
  machine.WriteFile(kLog7, "\x04");
  Fail("CreateFile", kLog7);
  EXPECT_EQ(ValidateCheckpointLog(state, 'C', 7), 0);
  Fail("ReadFile", kLog7);
  EXPECT_EQ(ValidateCheckpointLog(state, 'C', 7), 0);
  EXPECT_EQ(ValidateCheckpointLog(state, 'C', 7), -2);
}

// Every .DIR file in DIRS is walked, and other names are skipped. If a file's records do not end
// exactly at its end, the result is -5, logged as fffffffb, with the offset where the walk
// stopped. An empty file gives offset 1 because the first byte is passed over before any record.
// One byte too many starts a record whose 17-byte fixed part would end 17 bytes past the old end.
TEST(ValidationTableTest, DirectoryFiles) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name in DIRS, content
    std::int32_t result;
    Lines errors;
  };
  const std::string engine = tolvane::test::SampleDirFile();
  const std::string path = "C:\\VNTL\\CPS\\000007\\DIRS\\";
  // The engine's record with bit 30, Program Files.
  const std::string twoNames = engine.substr(engine.size() - tolvane::test::kSampleProgramsRecord);
  std::string oneName = twoNames;
  // The flags word is little-endian, so byte 3 holds bits 24 to 31, and zeroing it clears bit 30.
  oneName[3] = '\0';        // bit 30 cleared: the second name is read as a record
  std::string large = "X";  // records across several reads of the file
  while (large.size() < 600 * 1024) large += twoNames;
  // For the record without bit 30, the walk goes 1 leading byte, then the 17-byte fixed part, then
  // the 14-byte first name with its terminator. It then reads the second name as a new record and
  // needs 17 more bytes that the file does not have.
  const std::vector<Case> cases = {
      {"no DIRS folder", {}, 0, {}},
      {"large", {{"00000001.DIR", large}}, 0, {}},
      {"large with one byte too many",
       {{"00000001.DIR", large + "X"}},
       -5,
       {Format("[fffffffb] Error at offset %zu in dir file ", large.size() + 17) + path +
        "00000001.DIR"}},
      {"one byte", {{"00000001.DIR", "X"}}, 0, {}},
      {"the engine's", {{"00000001.DIR", engine}}, 0, {}},
      {"empty",
       {{"00000001.DIR", ""}},
       -5,
       {"[fffffffb] Error at offset 1 in dir file " + path + "00000001.DIR"}},
      {"one byte too many",
       {{"00000001.DIR", engine + "X"}},
       -5,
       {Format("[fffffffb] Error at offset %zu in dir file ", engine.size() + 17) + path +
        "00000001.DIR"}},
      {"two names with bit 30", {{"00000001.DIR", "X" + twoNames}}, 0, {}},
      {"two names without bit 30",
       {{"00000001.DIR", "X" + oneName}},
       -5,
       // Past the first name, the second is read as a record, whose fixed part runs past the end.
       {Format("[fffffffb] Error at offset %d in dir file ", 1 + 17 + 14 + 17) + path +
        "00000001.DIR"}},
      {"the first damaged file ends the search",
       {{"00000001.DIR", engine}, {"00000002.DIR", ""}, {"00000003.DIR", "X\x01"}},
       -5,
       {"[fffffffb] Error at offset 1 in dir file " + path + "00000002.DIR"}},
      {"other names are not looked at", {{"00000001.TXT", ""}, {"DIRS.LOG", ""}}, 0, {}},
  };
  for (const Case& c : cases) {
    RestoreCheckSetup setup;
    for (const auto& [name, content] : c.files) setup.machine.WriteFile(path + name, content);
    EXPECT_EQ(ValidateDirFiles(setup.state, 'C', 7), c.result) << c.name;
    EXPECT_EQ(setup.ErrorLog(), c.errors) << c.name;
  }
}

// A failed open gives 1 and logs nothing. A failed read gives -1 and logs offset 0 as ffffffff.
// The folder named OLD.DIR is passed over. Once both faults are used, the third call finds the
// file sound.
TEST_F(ValidationTest, ADirectoryFileThatCannotBeOpenedOrReadStopsTheRestore) {
  machine.WriteFile(kDir7, tolvane::test::SampleDirFile());
  machine.MakeFolder("C:\\VNTL\\CPS\\000007\\DIRS\\OLD.DIR");  // a folder is not looked at
  Fail("CreateFile", kDir7);
  EXPECT_EQ(ValidateDirFiles(state, 'C', 7), 1);
  EXPECT_TRUE(ErrorLog().empty());
  Fail("ReadFile", kDir7);
  EXPECT_EQ(ValidateDirFiles(state, 'C', 7), -1);
  EXPECT_EQ(ErrorLog(), Lines{"[ffffffff] Error at offset 0 in dir file " + std::string(kDir7)});
  EXPECT_EQ(ValidateDirFiles(state, 'C', 7), 0);
}

// Validating down to checkpoint 5 takes three steps on each of C: and D:, six in all, so each step
// moves the bar by 100/6. The positions are cut down to whole numbers: 16, 33, 50, 66, 83, 100.
// Each step shows the message for the drive it is on.
TEST_F(ValidationTest, EveryDriveAndStepOnTheWayToTheTarget) {
  Checkpoint("CD", 7, 6);
  Checkpoint("CD", 6, 5);
  Checkpoint("CD", 5, 4);
  EngineData("CD", 7);
  EngineData("CD", 6);
  EngineData("CD", 5);
  OpenCheckDialog();
  EXPECT_EQ(ValidateCheckpoints(state, state.store.progressDialog.load(), 5), 0);
  const std::string onC =
      "Tolvane is validating checkpoints on drive C: before starting the restore.";
  const std::string onD =
      "Tolvane is validating checkpoints on drive D: before starting the restore.";
  EXPECT_EQ(gBarSteps,
            (std::vector<BarStep>{
                {0, ""}, {16, onC}, {33, onC}, {50, onC}, {66, onD}, {83, onD}, {100, onD}}));
  EXPECT_TRUE(ErrorLog().empty());
}

// With target 6 there are two steps per drive, and both C: steps pass, bringing the bar to 50. The
// first D: step finds the bad log of checkpoint 7 and returns -2, without moving the bar. The
// damaged directory file on D: is never reported, so the log is checked first and its error ends
// the validation.
TEST_F(ValidationTest, TheFirstDamagedFileEndsTheValidation) {
  Checkpoint("CD", 7, 6);
  Checkpoint("CD", 6, 5);
  EngineData("CD", 7);
  EngineData("CD", 6);
  machine.WriteFile(Folder('D', 7) + "\\DIRS\\00000001.DIR", "");
  machine.WriteFile(Folder('D', 7) + "\\CPC.LOG", "\x09");
  OpenCheckDialog();
  EXPECT_EQ(ValidateCheckpoints(state, state.store.progressDialog.load(), 6), -2);
  EXPECT_EQ(ErrorLog(),
            Lines{"[fffffffe] Error at offset 0 in log file D:\\VNTL\\CPS\\000007\\CPC.LOG"});
  ASSERT_FALSE(gBarSteps.empty());
  EXPECT_EQ(gBarSteps.back().position, 50);
}

// The cancel flag is already set, but the first step, on C:, still runs and moves the bar to 50 of
// the two steps. The validation returns -1 before the D: step.
TEST_F(ValidationTest, CancelEndsTheValidationWithMinusOne) {
  Checkpoint("CD", 7, 6);
  OpenCheckDialog();
  state.restore.checkCancelled = true;
  EXPECT_EQ(ValidateCheckpoints(state, state.store.progressDialog.load(), 7), -1);
  EXPECT_EQ(gBarSteps,
            (std::vector<BarStep>{{0, ""},
                                  {50,
                                   "Tolvane is validating checkpoints on drive C: before starting "
                                   "the restore."}}));
}

}  // namespace
}  // namespace cfx
