// Choosing checkpoints to delete and to discard in a list of 10,000 on one drive, as a front end
// with years of checkpoints asks for them: CFX_QueryDiscard choosing 100 (and, for scale, every
// one of them), and CFX_QueryDelete for a checkpoint half way down the current line (which takes
// the 5,000 older ones and their branches with it). Two shapes of list: one chain, and a chain
// with a two-checkpoint branch off every 20th checkpoint (as restores leave them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_machine.h"
#include "frame/checkpoint_list.h"
#include "frame/library_state.h"
#include "platform/standin/machine.h"
#include "store/checkpoint_deletion.h"
#include "store/discard_choice.h"

namespace {

constexpr std::int32_t kCheckpoints = 10000;
constexpr std::int32_t kDriveC = 2;
constexpr std::int32_t kSpaceKB = 1024;
/// 1 January 1999 12:00, local: older than the keep days.
constexpr std::uint32_t kMadeAt = (19u << 25) | (1u << 21) | (1u << 16) | (12u << 11);

bench::ProgramMachine& TheBench() {
  static bench::ProgramMachine* program = bench::NewProgramMachine(
      "[system]\nplatform=98\nclock=1999-11-10 14:05:00\nspeed=0\n"
      "[drive C]\ntype=fixed\ncapacity_kb=2000000\n",
      "C");
  return *program;
}

/// A state holding kCheckpoints records on C:, numbered 1 (oldest) to kCheckpoints (current).
/// With `branches`, every 20th number starts a branch of two off the checkpoint before it;
/// every other checkpoint continues the current line.
std::unique_ptr<cfx::LibraryState> MakeList(bool branches) {
  auto state = std::make_unique<cfx::LibraryState>(*TheBench().machine);
  state->frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  state->frame.monitoredDrives = 1u << kDriveC;
  std::int32_t lineTip = -1;
  for (std::int32_t number = 1; number <= kCheckpoints; ++number) {
    CheckpointRecord* record = cfx::NewCheckpointRecord(*state, number, true);
    const std::int32_t inBlock = number % 20;
    const bool onBranch = branches && (inBlock == 1 || inBlock == 2) && number > 20;
    record->parentNumber = onBranch && inBlock == 2 ? number - 1 : lineTip;
    if (!onBranch) lineTip = number;
    record->driveSet = 1u << kDriveC;
    record->dateTime = kMadeAt;
    record->spaceKB[kDriveC] = kSpaceKB;
  }
  return state;
}

void QueryDiscard(benchmark::State& run, bool branches, std::uint32_t checkpoints) {
  std::unique_ptr<cfx::LibraryState> state = MakeList(branches);
  std::int32_t result = 0;
  for (auto _ : run) {
    result = cfx::CFX_QueryDiscard(*state, kDriveC, checkpoints * kSpaceKB, 1, 0);
    benchmark::DoNotOptimize(result);
  }
  std::int64_t chosen = 0;
  for (auto* r = state->store.list.head(); r != nullptr; r = cfx::NextVisible(r)) {
    chosen += (r->flags & CPTF_DISCARD) != 0 ? 1 : 0;
  }
  run.counters["chosen"] = static_cast<double>(chosen);
  run.counters["result"] = result;
}

void BM_QueryDiscard100Of10000Chain(benchmark::State& run) {
  QueryDiscard(run, false, 100);
}
void BM_QueryDiscard100Of10000Branches(benchmark::State& run) {
  QueryDiscard(run, true, 100);
}
void BM_QueryDiscardAll10000Branches(benchmark::State& run) {
  QueryDiscard(run, true, kCheckpoints);
}

void QueryDelete(benchmark::State& run, bool branches) {
  std::unique_ptr<cfx::LibraryState> state = MakeList(branches);
  CheckpointRecord* middle = cfx::FindCheckpoint(*state, kCheckpoints / 2 + 3);
  middle->flags |= CPTF_DELETE;
  for (auto _ : run) {
    run.PauseTiming();  // every run starts from the front end's selection alone
    for (auto* r = state->store.list.head(); r != nullptr; r = cfx::NextVisible(r)) {
      r->flags &= ~CPTF_DELETE_DEPENDENT;
    }
    run.ResumeTiming();
    benchmark::DoNotOptimize(cfx::CFX_QueryDelete(*state));
  }
  std::int64_t marked = 0;
  for (auto* r = state->store.list.head(); r != nullptr; r = cfx::NextVisible(r)) {
    marked += (r->flags & CPTF_DELETE_DEPENDENT) != 0 ? 1 : 0;
  }
  run.counters["dependents"] = static_cast<double>(marked);
}

void BM_QueryDelete10000Chain(benchmark::State& run) {
  QueryDelete(run, false);
}
void BM_QueryDelete10000Branches(benchmark::State& run) {
  QueryDelete(run, true);
}

BENCHMARK(BM_QueryDiscard100Of10000Chain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDiscard100Of10000Branches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDiscardAll10000Branches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDelete10000Chain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryDelete10000Branches)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, TheBench());
}
