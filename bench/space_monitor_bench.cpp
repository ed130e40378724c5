// One run of the space monitor over 10,000 checkpoints on two drives that are within all their
// limits, as the timer runs it every other second for years: the free space of each drive
// asked twice (emergency discard and limits), the current checkpoint's figure asked of the
// engine, the checkpoint space summed over the list, and nothing to discard. The checkpoint
// space of the two drives alone, and the stand-in engine's part of it, show where the time
// goes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_machine.h"
#include "engine/krc32.h"
#include "frame/checkpoint_list.h"
#include "frame/library_state.h"
#include "monitor/drive_checkpoint_space.h"
#include "monitor/space_monitor.h"
#include "platform/standin/machine.h"

namespace {

constexpr std::int32_t kCheckpoints = 10000;
constexpr int kDriveC = 2;
constexpr int kDriveD = 3;
constexpr std::int32_t kSpaceKB = 1024;
/// 1 January 1999 12:00, local.
constexpr std::uint32_t kMadeAt = (19u << 25) | (1u << 21) | (1u << 16) | (12u << 11);

bench::ProgramMachine& TheBench() {
  static bench::ProgramMachine* program = bench::NewProgramMachine(
      "[system]\nplatform=98\nbuild=1998\nclock=1999-11-10 14:05:00\nspeed=0\n"
      "[drive C]\ntype=fixed\ncapacity_kb=40000000\nfree_kb=20000000\n"
      "[drive D]\ntype=fixed\ncapacity_kb=40000000\nfree_kb=20000000\n",
      "CD", [](const std::string& folder) {
        std::ofstream(folder + "/engine.ini")
            << "[engine]\ndrives=0000000C\ncheckpoint=10000\nused_C=1048576\nused_D=1048576\n";
      });
  return *program;
}

/// A state monitoring C: and D: with kCheckpoints records on both, numbered 1 (oldest) to
/// kCheckpoints (current), 1 MB each: 9.8 GB per drive, under a checkpoint space limit of
/// 12 GB and far from the free space limit of 20 MB.
std::unique_ptr<cfx::LibraryState> MakeState() {
  auto state = std::make_unique<cfx::LibraryState>(*TheBench().machine);
  state->frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  state->frame.monitoredDrives = 1u << kDriveC | 1u << kDriveD;
  state->frame.currentCheckpoint = kCheckpoints;
  for (const int drive : {kDriveC, kDriveD}) {
    state->drives.driveLimits[static_cast<std::size_t>(drive)].minFree = 20 * 1024;
    state->drives.driveLimits[static_cast<std::size_t>(drive)].maxUse = 12 * 1024 * 1024;
  }
  for (std::int32_t number = 1; number <= kCheckpoints; ++number) {
    CheckpointRecord* record = cfx::NewCheckpointRecord(*state, number, true);
    record->parentNumber = number - 1;
    record->driveSet = 1u << kDriveC | 1u << kDriveD;
    record->dateTime = kMadeAt;
    record->spaceKB[kDriveC] = kSpaceKB;
    record->spaceKB[kDriveD] = kSpaceKB;
  }
  return state;
}

void BM_SpaceCheckNothingToDo10000On2Drives(benchmark::State& run) {
  std::unique_ptr<cfx::LibraryState> state = MakeState();
  for (auto _ : run) cfx::CheckSpaceOnDrives(*state);
  run.counters["listed"] = cfx::CFX_GetCheckpointCount(*state);
}

/// The checkpoint space of both drives alone: the engine's figure and the sums over the list.
void BM_CheckpointSpace10000On2Drives(benchmark::State& run) {
  std::unique_ptr<cfx::LibraryState> state = MakeState();
  std::uint64_t total = 0;
  for (auto _ : run) {
    total = std::uint64_t{cfx::DriveCheckpointSpace(*state, cfx::DriveIndex(kDriveC))} +
            cfx::DriveCheckpointSpace(*state, cfx::DriveIndex(kDriveD));
    benchmark::DoNotOptimize(total);
  }
  run.counters["totalKB"] = static_cast<double>(total);
}

/// The stand-in engine's part of that: its figure for the current checkpoint on both drives.
void BM_EngineCurrentSpace2Drives(benchmark::State& run) {
  TheBench();
  for (auto _ : run) {
    benchmark::DoNotOptimize(CPC_GetDiskSpaceUsed(kDriveC));
    benchmark::DoNotOptimize(CPC_GetDiskSpaceUsed(kDriveD));
  }
}

BENCHMARK(BM_SpaceCheckNothingToDo10000On2Drives)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckpointSpace10000On2Drives)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineCurrentSpace2Drives)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, TheBench());
}
