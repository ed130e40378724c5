// Counting and removing a checkpoint tree of realistic shape through the library, against
// `find | wc -l` and `rm -rf` on the same tree in the same run: 1,000 checkpoint folders under
// D:\VNTL\CPS, each with CPC.HDR, a parent marker, a space marker, CPC.LOG, DIRS with 12 files
// and FILES with 11: 30 entries a checkpoint, 30,000 in all (27,000 of them files). Compare the
// Library and Host variants of each benchmark; Clean is the whole CFX_CleanDrives (counting
// pass, removal pass and its progress dialog) against both host commands in one shell.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_machine.h"
#include "frame/folder_removal.h"
#include "frame/library_state.h"
#include "frame/text_format.h"
#include "platform/standin/machine.h"
#include "store/drive_cleaning.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCheckpoints = 1000;
constexpr int kDirFiles = 12;
constexpr int kDataFiles = 11;
constexpr std::uint32_t kFiles = kCheckpoints * (4 + kDirFiles + kDataFiles);
constexpr std::uint32_t kDriveD = 1u << 3;

struct Bench {
  std::string folder;
  std::string hostRoot;  // the host folder of D:\VNTL\CPS
  std::unique_ptr<plat::standin::Machine> machine;
  std::unique_ptr<cfx::LibraryState> state;
};

/// Writes the tree on the host, as checkpoint creation and the engine leave it.
void BuildTree(const Bench& b) {
  for (int i = 1; i <= kCheckpoints; ++i) {
    const fs::path cp = fs::path(b.hostRoot) / cfx::Format("%06X", static_cast<unsigned>(i));
    fs::create_directories(cp / "DIRS");
    fs::create_directories(cp / "FILES");
    std::ofstream(cp / "CPC.HDR") << "2b6a 7000\tScheduled Checkpoint";
    std::ofstream(cp / (cfx::Format("%06X", static_cast<unsigned>(i - 1)) + ".PAR"));
    std::ofstream(cp / "00000800.spc");
    std::ofstream(cp / "CPC.LOG") << "change log";
    for (int j = 1; j <= kDirFiles; ++j) {
      std::ofstream(cp / "DIRS" / (cfx::Format("%08X", static_cast<unsigned>(j)) + ".DIR"))
          << "dir";
    }
    for (int j = 1; j <= kDataFiles; ++j) {
      std::ofstream(cp / "FILES" / (cfx::Format("%08X", static_cast<unsigned>(j)) + ".DAT"))
          << "data";
    }
  }
}

Bench& TheBench() {
  static Bench* bench = [] {
    auto* b = new Bench;
    b->folder = bench::MakeMachineFolder(
        "[system]\nplatform=98\n[drive C]\ntype=fixed\ncapacity_kb=2000000\n"
        "[drive D]\ntype=fixed\ncapacity_kb=2000000\n",
        "CD");
    b->hostRoot = b->folder + "/drives/D/VNTL/CPS";
    std::filesystem::create_directories(b->folder + "/drives/C/VNTL");
    BuildTree(*b);
    b->machine = bench::OpenMachine(b->folder);
    b->state = std::make_unique<cfx::LibraryState>(*b->machine);
    b->state->frame.installPath.Set("C:\\PROGRA~1\\TOLVANE");
    b->state->frame.rootDir.Set("C:\\VNTL");
    b->state->frame.checkpointRoot.Set("C:\\VNTL\\CPS");
    b->state->frame.monitoredDrives = 1u << 2;  // C: only: D: is cleaned whole
    b->state->frame.currentCheckpoint = kCheckpoints;
    return b;
  }();
  return *bench;
}

/// Builds the tree again, outside the timing, and writes it out to the disk first so that its
/// write-back does not fall into the removal's time (only the file system of the tree: the
/// other file systems of the host are no part of the benchmark).
void Rebuild(benchmark::State& state, const Bench& b) {
  state.PauseTiming();
  BuildTree(b);
  const int fd = ::open(b.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::syncfs(fd) != 0) state.SkipWithError("sync failed");
  if (fd >= 0) ::close(fd);
  state.ResumeTiming();
}

void Check(benchmark::State& state, const Bench& b) {
  if (fs::exists(b.hostRoot)) state.SkipWithError("not removed");
  BuildTree(b);
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 30);
}

void BM_Count_Library(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    if (cfx::CountFiles(*b.state, "D:\\VNTL\\CPS") != kFiles) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 30);
}

void BM_Count_Host(benchmark::State& state) {
  Bench& b = TheBench();
  const std::string command = "find '" + b.hostRoot + "' -type f | wc -l";
  const bench::HostCpu cpu;
  for (auto _ : state) {
    if (std::stoul(bench::RunHostCommand(command)) != kFiles) state.SkipWithError("wrong count");
  }
  cpu.Report(state);
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 30);
}

void BM_Remove_Library(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    Rebuild(state, b);
    cfx::RemoveFolderTree(*b.state, "D:\\VNTL\\CPS", true, 0);
  }
  Check(state, b);
}

void BM_Remove_Host(benchmark::State& state) {
  Bench& b = TheBench();
  const std::string command = "rm -rf '" + b.hostRoot + "'";
  const bench::HostCpu cpu;
  for (auto _ : state) {
    Rebuild(state, b);
    if (std::system(command.c_str()) != 0) state.SkipWithError("rm failed");
  }
  cpu.Report(state);
  Check(state, b);
}

void BM_Clean_Library(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    Rebuild(state, b);
    cfx::CFX_CleanDrives(*b.state, kDriveD);
  }
  if (b.state->store.removal.removedFiles != kFiles) state.SkipWithError("wrong removal count");
  Check(state, b);
}

void BM_Clean_Host(benchmark::State& state) {
  Bench& b = TheBench();
  const std::string command = "find '" + b.hostRoot + "' -type f | wc -l >/dev/null && rm -rf '" +
                              b.folder + "/drives/D/VNTL'";
  const bench::HostCpu cpu;
  for (auto _ : state) {
    Rebuild(state, b);
    if (std::system(command.c_str()) != 0) state.SkipWithError("find or rm failed");
  }
  cpu.Report(state);
  Check(state, b);
}

BENCHMARK(BM_Count_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Count_Library)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove_Host)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Remove_Library)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Clean_Host)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Clean_Library)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [] {
    Bench& b = TheBench();
    b.state.reset();
    b.machine.reset();
    return b.folder;
  });
}
