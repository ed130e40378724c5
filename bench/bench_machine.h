// A machine for a benchmark program: made in a new temporary folder before the benchmarks run,
// opened as the process's current machine, closed and removed when they are done.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/standin/machine.h"

namespace bench {

/// A new temporary folder with `machineIni` as machine.ini and an empty drive folder for each
/// letter of `drives`. Ends the program when it cannot be made.
inline std::string MakeMachineFolder(std::string_view machineIni, std::string_view drives) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "tolvane-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) std::abort();
  std::ofstream(folder + "/machine.ini") << machineIni;
  for (char letter : drives) fs::create_directories(folder + "/drives/" + letter);
  return folder;
}

/// Opens the machine in `folder` as the process's current machine. Ends the program when it
/// cannot.
inline std::unique_ptr<plat::standin::Machine> OpenMachine(const std::string& folder) {
  std::string error;
  std::unique_ptr<plat::standin::Machine> machine = plat::standin::Machine::Open(folder, error);
  if (!machine) std::abort();
  return machine;
}

/// A benchmark program's one machine: its folder and the machine opened there.
struct ProgramMachine {
  std::string folder;
  std::unique_ptr<plat::standin::Machine> machine;
};

/// Makes the machine folder as MakeMachineFolder does, lets `prepare` write into it what the
/// machine is to find when it opens, and opens the machine. Ends the program when it cannot.
inline ProgramMachine* NewProgramMachine(
    std::string_view machineIni, std::string_view drives,
    const std::function<void(const std::string& folder)>& prepare = {}) {
  auto* program = new ProgramMachine;
  program->folder = MakeMachineFolder(machineIni, drives);
  if (prepare) prepare(program->folder);
  program->machine = OpenMachine(program->folder);
  return program;
}

/// Runs a host command through the shell and returns what it printed: the host tool a
/// benchmark compares the library with.
inline std::string RunHostCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

/// The CPU time (user and system) of the host commands a benchmark runs: on a loaded machine
/// their wall-clock time says more about the other programs than about them.
class HostCpu {
 public:
  HostCpu() : start_(ChildrenMs()) {}
  /// Sets the counter "host_cpu_ms": the CPU time of the commands finished since the start,
  /// per iteration.
  void Report(benchmark::State& state) const {
    const double iterations =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["host_cpu_ms"] = (ChildrenMs() - start_) / iterations;
  }

 private:
  static double ChildrenMs() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  }
  double start_;
};

/// Runs the benchmarks the command line selects, then `close` (which closes the machine), and
/// removes the machine folder. The program's main.
inline int RunBenchmarks(int argc, char** argv, const std::function<std::string()>& close) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::string folder = close();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}

/// RunBenchmarks for a program whose machine is `program`: closes it at the end.
inline int RunBenchmarks(int argc, char** argv, ProgramMachine& program) {
  return RunBenchmarks(argc, argv, [&program] {
    program.machine.reset();
    return program.folder;
  });
}

}  // namespace bench
