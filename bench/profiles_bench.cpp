// What a profile read costs: the library re-reads some 60 keys of cpc.ini after each change,
// and every read takes the file's text afresh to see changes of other processes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/standin/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr char kIni[] = "C:\\PROGRA~1\\TOLVANE\\cpc.ini";

/// A machine in a temporary folder with a cpc.ini of `keys` keys, open for the benchmark.
class BenchMachine {
 public:
  explicit BenchMachine(int keys) {
    folder_ =
        fs::temp_directory_path() / ("tolvane-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(folder_ / "drives" / "C" / "Program Files" / "Tolvane");
    std::ofstream(folder_ / "machine.ini") << "[system]\nclock=1999-11-10 14:05:00\nspeed=0\n"
                                              "[drive C]\ntype=fixed\ncapacity_kb=2000000\n";
    std::ofstream ini(folder_ / "drives" / "C" / "Program Files" / "Tolvane" / "cpc.ini");
    ini << "[CPC]\r\n";
    for (int i = 0; i < keys; ++i) ini << "key" << i << "=" << i * 7 << "\r\n";
    ini.close();
    std::string error;
    machine_ = plat::standin::Machine::Open(folder_.string(), error);
    if (!machine_) std::abort();
  }
  ~BenchMachine() {
    machine_.reset();
    fs::remove_all(folder_);
  }
  plat::Profiles& profiles() { return machine_->profiles(); }

 private:
  fs::path folder_;
  std::unique_ptr<plat::standin::Machine> machine_;
};

void ReadIntKey(benchmark::State& state) {
  BenchMachine m(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.profiles().GetPrivateProfileInt("CPC", "key5", 0, kIni));
  }
}
BENCHMARK(ReadIntKey)->Arg(60)->Arg(600);

void WriteKey(benchmark::State& state) {
  BenchMachine m(60);
  int i = 0;
  for (auto _ : state) {
    std::string value = std::to_string(i++ % 1000);
    benchmark::DoNotOptimize(
        m.profiles().WritePrivateProfileString("CPC", "keepDays", value, kIni));
  }
}
BENCHMARK(WriteKey);

}  // namespace

BENCHMARK_MAIN();
