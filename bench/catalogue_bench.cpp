// Reading the checkpoint catalogue through the library, against `du -s` and `find` on the same
// tree in the same run: 1,000 checkpoints on each of C: and D: under \VNTL\CPS, each folder with
// CPC.HDR, a parent marker, CPC.LOG, DIRS with 12 files and FILES with 11 (27 files, 29 entries).
//
// - FirstRead_Library: the first CFX_GetCheckpoints of a process on drives without space
//   markers: every folder is listed, its header and parent read, its tree sized in clusters and
//   its marker written. Compare with FirstRead_Host, `du -s` of both roots (a walk of every
//   file that sums their sizes).
// - SecondRead_Library: a later process's CFX_GetCheckpoints, the markers present: per folder a
//   header read and two searches, no walk. Compare with SecondRead_Host, `find` of both roots to
//   the depth that reading looks at (each checkpoint folder's own entries).
//
// Each library iteration is a new library state (a new process); its timer thread is stopped
// outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "frame/checkpoint_list.h"
#include "frame/library_state.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/standin/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCheckpoints = 1000;
constexpr int kDirFiles = 12;
constexpr int kDataFiles = 11;
constexpr std::uint32_t kDrivesCD = (1u << 2) | (1u << 3);

struct Bench {
  std::string folder;
  std::vector<std::string> hostRoots;  // the host folders of C:\VNTL\CPS and D:\VNTL\CPS
  std::unique_ptr<plat::standin::Machine> machine;
};

std::string Hex6(int number) {
  return cfx::Format("%06X", static_cast<unsigned>(number));
}

/// Writes one drive's tree on the host, as creation and the engine leave it, without markers.
void BuildTree(const std::string& hostRoot) {
  for (int i = 1; i <= kCheckpoints; ++i) {
    const fs::path cp = fs::path(hostRoot) / Hex6(i);
    fs::create_directories(cp / "DIRS");
    fs::create_directories(cp / "FILES");
    std::ofstream(cp / "CPC.HDR") << "276a 70a0\tScheduled Checkpoint";
    if (i > 1) std::ofstream(cp / (Hex6(i - 1) + ".PAR"));
    std::ofstream(cp / "CPC.LOG") << std::string(3000, 'l');
    for (int j = 1; j <= kDirFiles; ++j) {
      std::ofstream(cp / "DIRS" / (cfx::Format("%08X", static_cast<unsigned>(j)) + ".DIR"))
          << std::string(static_cast<std::size_t>(200 * j), 'd');
    }
    for (int j = 1; j <= kDataFiles; ++j) {
      std::ofstream(cp / "FILES" / (cfx::Format("%08X", static_cast<unsigned>(j)) + ".DAT"))
          << std::string(static_cast<std::size_t>(1000 * j), 'f');
    }
  }
}

Bench& TheBench() {
  static Bench* bench = [] {
    auto* b = new Bench;
    b->folder = bench::MakeMachineFolder(
        "[system]\nplatform=98\nclock=1999-11-10 14:05:00\nspeed=0\n"
        "[drive C]\ntype=fixed\ncapacity_kb=2000000\n"
        "[drive D]\ntype=fixed\ncapacity_kb=2000000\n",
        "CD");
    for (const char* letter : {"C", "D"}) {
      b->hostRoots.push_back(b->folder + "/drives/" + letter + "/VNTL/CPS");
      BuildTree(b->hostRoots.back());
    }
    b->machine = bench::OpenMachine(b->folder);
    return b;
  }();
  return *bench;
}

/// A library state as start-up leaves it in a new process: C: and D: monitored, checkpoint
/// 1001 (not on disk) being recorded, so that every listed checkpoint is sized or marked.
std::unique_ptr<cfx::LibraryState> NewProcess(Bench& b) {
  auto state = std::make_unique<cfx::LibraryState>(*b.machine);
  state->frame.installPath.Set("C:\\PROGRA~1\\TOLVANE");
  state->frame.rootDir.Set("C:\\VNTL");
  state->frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  state->frame.monitoredDrives = kDrivesCD;
  state->frame.currentCheckpoint = kCheckpoints + 1;
  return state;
}

/// Removes every space marker through the machine, so that the next reading sizes again.
void RemoveMarkers(Bench& b) {
  plat::Files& files = b.machine->files();
  for (char letter : {'C', 'D'}) {
    for (int i = 1; i <= kCheckpoints; ++i) {
      const std::string folder = std::string{letter} + ":\\VNTL\\CPS\\" + Hex6(i);
      std::vector<plat::FindData> found;
      if (files.Find(folder + "\\*.spc", found) != 0) continue;
      for (const plat::FindData& entry : found) files.DeleteFile(folder + "\\" + entry.name);
    }
  }
}

/// True when the list holds every checkpoint, sized on both drives.
bool ListedAndSized(CheckpointRecord* head) {
  int count = 0;
  for (CheckpointRecord* r = head; r != nullptr; r = cfx::NextVisible(r)) {
    if (r->driveSet != kDrivesCD || r->spaceKB[2] <= 0 || r->spaceKB[3] <= 0) return false;
    ++count;
  }
  return count == kCheckpoints;
}

std::string QuotedRoots(const Bench& b) {
  return "'" + b.hostRoots[0] + "' '" + b.hostRoots[1] + "'";
}

void Read(benchmark::State& state, Bench& b, bool removeMarkers) {
  for (auto _ : state) {
    state.PauseTiming();
    if (removeMarkers) RemoveMarkers(b);
    std::unique_ptr<cfx::LibraryState> process = NewProcess(b);
    state.ResumeTiming();
    CheckpointRecord* head = cfx::CFX_GetCheckpoints(*process);
    state.PauseTiming();
    if (!ListedAndSized(head)) state.SkipWithError("not every checkpoint was listed and sized");
    process.reset();  // stops its timer thread
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 2);
}

void BM_FirstRead_Library(benchmark::State& state) {
  Read(state, TheBench(), true);
}

void BM_FirstRead_Host(benchmark::State& state) {
  Bench& b = TheBench();
  const std::string command = "du -s " + QuotedRoots(b);
  const bench::HostCpu cpu;
  for (auto _ : state) {
    if (bench::RunHostCommand(command).empty()) state.SkipWithError("du failed");
  }
  cpu.Report(state);
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 2);
}

void BM_SecondRead_Library(benchmark::State& state) {
  Bench& b = TheBench();
  std::unique_ptr<cfx::LibraryState> first = NewProcess(b);  // leaves the markers
  cfx::CFX_GetCheckpoints(*first);
  first.reset();
  Read(state, b, false);
}

void BM_SecondRead_Host(benchmark::State& state) {
  Bench& b = TheBench();
  const std::string command = "find " + QuotedRoots(b) + " -maxdepth 2 | wc -l";
  const bench::HostCpu cpu;
  for (auto _ : state) {
    if (std::stoul(bench::RunHostCommand(command)) < 2u * kCheckpoints)
      state.SkipWithError("find failed");
  }
  cpu.Report(state);
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 2);
}

BENCHMARK(BM_FirstRead_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRead_Library)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SecondRead_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondRead_Library)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [] {
    Bench& b = TheBench();
    b.machine.reset();
    return b.folder;
  });
}
