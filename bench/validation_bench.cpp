// Validating a checkpoint's change log and directory files through the library, against reading
// the same files with `cat` in the same run: checkpoint 7 on C: with a 50 MB CPC.LOG (records of
// all three types, a quarter of them with two names) and 50 directory files of 1 MB each in DIRS
// (a quarter of the records with two names), about 100 MB in all.
//
// - Validate_Library: ValidateCheckpointLog and ValidateDirFiles for checkpoint 7 on C:, each
//   file opened through the machine, read through one small buffer and walked record by record
//   as it arrives.
// - Validate_Host: `cat` of the same files into /dev/null.
// Compare their bytes_per_second: the library's divided by cat's is the ratio. Walk_Memory is
// the record walks alone over the same bytes already in memory (CPU time): what the library
// adds to reading the files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "frame/library_state.h"
#include "frame/text_format.h"
#include "platform/standin/machine.h"
#include "restore/checkpoint_records.h"
#include "restore/checkpoint_validation.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLogBytes = 50u << 20;
constexpr int kDirFiles = 50;
constexpr std::size_t kDirFileBytes = 1u << 20;
constexpr std::uint32_t kSecondName = 0x40000000;

struct Bench {
  std::string log;  // the files' contents, for the walks in memory
  std::vector<std::string> dirs;
  std::string folder;
  std::string hostFolder;  // the host folder of C:\VNTL\CPS\000007
  std::int64_t bytes = 0;
  std::unique_ptr<plat::standin::Machine> machine;
};

void Put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

/// A path-like name of 8 to 60 characters.
void PutName(std::string& out, std::mt19937& random) {
  const std::size_t length = 8 + random() % 53;
  out += '\\';
  for (std::size_t i = 1; i < length; ++i) out += static_cast<char>('A' + random() % 26);
  out += '\0';
}

std::string ChangeLog(std::mt19937& random) {
  std::string log;
  log.reserve(kLogBytes + 256);
  while (log.size() < kLogBytes) {
    const int type = 1 + static_cast<int>(random() % 3);
    const std::uint32_t flags = random() % 4 == 0 ? kSecondName : 0;
    log += static_cast<char>(type);
    if (type == 1) {
      Put32(log, static_cast<std::uint32_t>(random()));
      continue;
    }
    Put32(log, flags);
    log.append(type == 2 ? 8 : 4, '\x11');
    PutName(log, random);
    if (flags != 0) PutName(log, random);
  }
  return log;
}

std::string DirFile(std::mt19937& random) {
  std::string dir(1, '\0');
  dir.reserve(kDirFileBytes + 256);
  while (dir.size() < kDirFileBytes) {
    const std::uint32_t flags = random() % 4 == 0 ? kSecondName : 0x10;
    Put32(dir, flags);
    dir.append(13, '\x22');
    PutName(dir, random);
    if (flags != 0x10) PutName(dir, random);
  }
  return dir;
}

Bench& TheBench() {
  static Bench* bench = [] {
    auto* b = new Bench;
    b->folder = bench::MakeMachineFolder(
        "[system]\nplatform=98\n[drive C]\ntype=fixed\ncapacity_kb=2000000\n", "C");
    b->hostFolder = b->folder + "/drives/C/VNTL/CPS/000007";
    fs::create_directories(b->hostFolder + "/DIRS");
    std::mt19937 random(7);
    const std::string log = ChangeLog(random);
    std::ofstream(b->hostFolder + "/CPC.LOG", std::ios::binary) << log;
    b->bytes += static_cast<std::int64_t>(log.size());
    b->log = log;
    for (int i = 1; i <= kDirFiles; ++i) {
      const std::string dir = DirFile(random);
      std::ofstream(b->hostFolder + cfx::Format("/DIRS/%08X.DIR", i), std::ios::binary) << dir;
      b->bytes += static_cast<std::int64_t>(dir.size());
      b->dirs.push_back(dir);
    }
    b->machine = bench::OpenMachine(b->folder);
    return b;
  }();
  return *bench;
}

void BM_Validate_Library(benchmark::State& state) {
  Bench& b = TheBench();
  cfx::LibraryState library(*b.machine);
  library.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  for (auto _ : state) {
    if (cfx::ValidateCheckpointLog(library, 'C', 7) != 0 ||
        cfx::ValidateDirFiles(library, 'C', 7) != 0) {
      state.SkipWithError("the files were not found sound");
    }
  }
  state.SetBytesProcessed(state.iterations() * b.bytes);
}

void BM_Validate_Host(benchmark::State& state) {
  Bench& b = TheBench();
  const std::string command =
      "cat '" + b.hostFolder + "/CPC.LOG' '" + b.hostFolder + "'/DIRS/*.DIR > /dev/null && echo ok";
  for (auto _ : state) {
    if (bench::RunHostCommand(command).empty()) state.SkipWithError("cat failed");
  }
  state.SetBytesProcessed(state.iterations() * b.bytes);
}

void BM_Walk_Memory(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    bool sound = !cfx::FindBadLogRecord({b.log.data(), b.log.size()});
    for (const std::string& dir : b.dirs) {
      sound = sound && cfx::DirRecordsEnd({dir.data(), dir.size()}) == dir.size();
    }
    if (!sound) state.SkipWithError("the data was not found sound");
  }
  state.SetBytesProcessed(state.iterations() * b.bytes);
}

BENCHMARK(BM_Validate_Host)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Validate_Library)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Walk_Memory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [] {
    Bench& b = TheBench();
    b.machine.reset();
    return b.folder;
  });
}
