// What recording costs a write-heavy workload through the machine's files: the same work on C:,
// which the engine monitors (checkpoint 1 being recorded), on D:, which it does not, and on D:
// with no engine told of anything (the hook taken away), in the same run. Compare the times
// of the three variants of each benchmark.
//
//   writes:         64 files of 4 KB, each opened and written 16 times 256 bytes; after the
//                   first iteration every file is kept by the checkpoint (saved once), so this
//                   is what each further change costs
//   create, delete: 64 files created, written 4 KB and deleted, each a record of its own
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_machine.h"
#include "engine/krc32.h"
#include "platform/file_changes.h"
#include "platform/files.h"

namespace {

constexpr int kFiles = 64;

bench::ProgramMachine& TheMachine() {
  static bench::ProgramMachine* program = bench::NewProgramMachine(
      "[system]\nplatform=98\n[drive C]\ntype=fixed\ncapacity_kb=2000000\n"
      "[drive D]\ntype=fixed\ncapacity_kb=2000000\n",
      "CD", [](const std::string& folder) {
        std::ofstream(folder + "/engine.ini") << "[engine]\ndrives=00000004\ncheckpoint=1\n";
        std::ofstream(folder + "/registry.ini")
            << "[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\nRootDir=C:\\VNTL\n";
        for (const char* dir : {"/drives/C/VNTL/CPS/000001/DIRS", "/drives/C/VNTL/CPS/000001/FILES",
                                "/drives/C/W", "/drives/D/W"}) {
          std::filesystem::create_directories(folder + dir);
        }
        for (char drive : {'C', 'D'}) {
          for (int i = 0; i < kFiles; ++i) {
            std::ofstream(folder + "/drives/" + drive + "/W/F" + std::to_string(i) + ".DAT")
                << std::string(4096, 'x');
          }
        }
      });
  return *program;
}

/// Runs `work` on drive `letter`; with `unhooked` no hook hears of the changes meanwhile.
template <typename Work>
void Run(benchmark::State& state, char letter, bool unhooked, Work work) {
  plat::Files& files = TheMachine().machine->files();
  CPC_GetCheckPointDrives();  // the engine tells the machine which drives it records
  plat::FileChangeHook* hook = plat::GetFileChangeHook();
  if (unhooked) plat::SetFileChangeHook(nullptr);
  const std::string folder = std::string{letter, ':'} + "\\W\\";
  for (auto _ : state) work(files, folder);
  if (unhooked) plat::SetFileChangeHook(hook);
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void Writes(plat::Files& files, const std::string& folder) {
  const std::string block(256, 'y');
  for (int i = 0; i < kFiles; ++i) {
    std::unique_ptr<plat::File> file;
    if (files.Open(folder + "F" + std::to_string(i) + ".DAT", plat::access::kWrite,
                   plat::share::kNone, plat::Disposition::kOpenExisting, plat::attr::kNormal,
                   file) != 0) {
      std::abort();
    }
    for (int k = 0; k < 16; ++k) {
      std::uint32_t written = 0;
      if (file->Write(block, written) != 0) std::abort();
    }
  }
}

void CreateDelete(plat::Files& files, const std::string& folder) {
  const std::string data(4096, 'z');
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = folder + "N" + std::to_string(i) + ".DAT";
    if (plat::WriteWholeFile(files, path, data) != 0 || files.DeleteFile(path) != 0) std::abort();
  }
}

void BM_Writes_Monitored(benchmark::State& state) {
  Run(state, 'C', false, Writes);
}
void BM_Writes_Unmonitored(benchmark::State& state) {
  Run(state, 'D', false, Writes);
}
void BM_Writes_NoEngine(benchmark::State& state) {
  Run(state, 'D', true, Writes);
}
void BM_CreateDelete_Monitored(benchmark::State& state) {
  Run(state, 'C', false, CreateDelete);
}
void BM_CreateDelete_Unmonitored(benchmark::State& state) {
  Run(state, 'D', false, CreateDelete);
}
void BM_CreateDelete_NoEngine(benchmark::State& state) {
  Run(state, 'D', true, CreateDelete);
}

BENCHMARK(BM_Writes_NoEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Writes_Unmonitored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Writes_Monitored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateDelete_NoEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateDelete_Unmonitored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateDelete_Monitored)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
