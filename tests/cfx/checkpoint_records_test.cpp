// The record walks of CPC.LOG and .DIR files: the engine's own files, the same files cut at
// every length, a record type that does not exist, and the second name of bit 30, each walked
// whole and in pieces of many sizes as the files are read.
#include "restore/checkpoint_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/cfx/engine_samples.h"

namespace cfx {
namespace {

std::span<const char> Bytes(const std::string& text) {
  return {text.data(), text.size()};
}

/// The walk of a change log fed in pieces of `size` bytes, as a file is read.
std::optional<std::uint64_t> BadLogRecordInPieces(const std::string& log, std::size_t size) {
  ChangeLogWalk walk;
  for (std::size_t at = 0; at < log.size() && walk.Feed(Bytes(log.substr(at, size))); at += size) {
  }
  return walk.badRecord();
}

/// The walk of a directory file fed in pieces of `size` bytes.
std::uint64_t DirRecordsEndInPieces(const std::string& file, std::size_t size) {
  DirFileWalk walk;
  for (std::size_t at = 0; at < file.size(); at += size) walk.Feed(Bytes(file.substr(at, size)));
  return walk.End();
}

/// Piece sizes that cut records, flags words and names everywhere.
constexpr std::size_t kPieceSizes[] = {1, 2, 3, 4, 5, 7, 13, 17, 64};

std::string Word(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

/// A change-log record of type 2 (13 bytes fixed) or 3 (9 bytes fixed) with its names.
std::string LogRecord(char type, std::uint32_t flags, const std::vector<std::string>& names) {
  std::string record(1, type);
  record += Word(flags);
  record.append(type == 2 ? 8 : 4, '\x7F');
  for (const std::string& name : names) record += name + '\0';
  return record;
}

/// A directory-file record with its names.
std::string DirRecord(std::uint32_t flags, const std::vector<std::string>& names) {
  std::string record = Word(flags);
  record.append(13, '\x7F');
  for (const std::string& name : names) record += name + '\0';
  return record;
}

const std::string kUpdate = std::string("\x01") + Word(7);

TEST(ChangeLogWalkTest, FindsTheFirstRecordOfAnUnknownType) {
  struct Case {
    const char* name;
    std::string log;
    std::optional<std::uint64_t> bad;
  };
  const std::string renamed = LogRecord(3, kSecondName, {"\\OLD", "\\NEW"});
  const std::vector<Case> cases = {
      {"empty", "", std::nullopt},
      {"one byte of type 1", "\x01", std::nullopt},
      {"the engine's log", tolvane::test::SampleChangeLog(), std::nullopt},
      {"type 4 at the start", "\x04", 0},
      {"type 0 after an update", kUpdate + '\0', 5},
      {"type 4 after a rename with two names", renamed + "\x04", renamed.size()},
      {"type 2 with bit 30 skips both names", LogRecord(2, kSecondName, {"\\A", "\x04"}) + kUpdate,
       std::nullopt},
      {"type 2 without bit 30 reads its second name as a record",
       LogRecord(2, 0, {"\\A", "\x04"}) + kUpdate, 16},
      {"type 3 with bit 30 skips both names", LogRecord(3, kSecondName, {"\\A", "\x04"}),
       std::nullopt},
      {"type 3 without bit 30", LogRecord(3, 0, {"\\A", "\x04"}), 12},
      {"a name longer than the 64 bytes looked at together",
       LogRecord(2, 0, {std::string(300, 'L')}) + "\x04", 13 + 301},
      {"a last record cut in its name", kUpdate + LogRecord(2, 0, {"\\NAME"}).substr(0, 15),
       std::nullopt},
      {"a last record cut before its second name", kUpdate + LogRecord(3, kSecondName, {"\\A"}),
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindBadLogRecord(Bytes(c.log)), c.bad) << c.name;
    for (std::size_t size : kPieceSizes) {
      EXPECT_EQ(BadLogRecordInPieces(c.log, size), c.bad) << c.name << ", in pieces of " << size;
    }
  }
}

TEST(ChangeLogWalkTest, TheEnginesLogCutAtEveryLengthIsSound) {
  const std::string log = tolvane::test::SampleChangeLog() + tolvane::test::SampleChangeLog();
  for (std::size_t length = 0; length <= log.size(); ++length) {
    EXPECT_EQ(FindBadLogRecord(Bytes(log.substr(0, length))), std::nullopt) << length;
  }
}

TEST(DirFileWalkTest, EndsWhereTheRecordsEnd) {
  struct Case {
    const char* name;
    std::string file;
    std::uint64_t end;
  };
  const std::string two = DirRecord(kSecondName, {"PROGRA~1", "Program Files"});
  const std::vector<Case> cases = {
      {"empty", "", 1},
      {"one byte", "X", 1},
      {"the engine's file", tolvane::test::SampleDirFile(), tolvane::test::SampleDirFile().size()},
      {"a record with two names", "X" + two, 1 + two.size()},
      {"the same record without bit 30", "X" + DirRecord(0, {"PROGRA~1", "Program Files"}),
       1 + 17 + 9 + 17},
      {"one byte too many", "X" + two + "Z", 1 + two.size() + 17},
      {"a long name", "X" + DirRecord(0, {std::string(300, 'L')}), 1 + 17 + 301},
      {"a fixed part that runs past the end", "X" + two.substr(0, 10), 18},
      {"a name without its terminator", "X" + two.substr(0, 20), 22},
      {"a second name without its terminator", "X" + two.substr(0, two.size() - 1), two.size() + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirRecordsEnd(Bytes(c.file)), c.end) << c.name;
    for (std::size_t size : kPieceSizes) {
      EXPECT_EQ(DirRecordsEndInPieces(c.file, size), c.end) << c.name << ", in pieces of " << size;
    }
  }
}

TEST(DirFileWalkTest, OnlyTheEnginesFileCutAtARecordBoundaryIsSound) {
  const std::string file = tolvane::test::SampleDirFile();
  const std::size_t first = 1 + tolvane::test::kSampleFolderRecord;
  const std::size_t second = first + tolvane::test::kSampleWindowsRecord;
  for (std::size_t length = 0; length <= file.size(); ++length) {
    const bool boundary =
        length == 1 || length == first || length == second || length == file.size();
    EXPECT_EQ(DirRecordsEnd(Bytes(file.substr(0, length))) == length, boundary) << length;
  }
}

}  // namespace
}  // namespace cfx
