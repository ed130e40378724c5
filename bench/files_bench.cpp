// Resolving, listing and removing a tree of 30,000 entries through the machine's Files service,
// against the same work done with plain host calls (std::filesystem) on the same tree in the
// same run. Compare the times of the Machine and Host variants of each benchmark.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_machine.h"
#include "platform/standin/machine.h"

namespace {

namespace fs = std::filesystem;

// The tree under C:\TREE is 30 folders of 999 files each, so it holds 30 × (1 + 999) = 30,000
// entries, and every count check below compares against that total.
constexpr int kFolders = 30;
constexpr int kFilesPerFolder = 999;  // 30 folders + 29,970 files = 30,000 entries

// Built once by TheBench and shared by every benchmark. The three path vectors are filled in the
// same loop, so index k names the same entry in each, and each folder comes just before its files.
struct Bench {
  std::string folder;
  std::unique_ptr<plat::standin::Machine> machine;
  std::vector<std::string> dosPaths;    // every entry, as the library writes them
  std::vector<std::string> lowerPaths;  // the same in lower case
  std::vector<std::string> hostPaths;
};

// The cast to unsigned char keeps std::tolower from getting a negative value for bytes above 0x7F.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Six hex digits from 0x1A: i = 0 gives "00001A" and i = 29 gives "000037". Only folders 0 to 5
// have letters, so only their names change in lower case; every file name does, through "F" and
// ".DAT".
std::string FolderName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%06X", 0x1A + i);
  return name;
}

// j = 0 gives "F00000.DAT" and j = 998 gives "F00998.DAT", so every name fits eight characters and
// a three-letter extension.
std::string FileName(int j) {
  char name[16];
  std::snprintf(name, sizeof name, "F%05d.DAT", j);
  return name;
}

/// Builds the tree C:\TREE\<folder>\<file> on the host.
void BuildTree(const Bench& b) {
  // create_directories accepts folders that already exist and each ofstream truncates its file, so
  // calling this again over a tree, or after a removal, leaves the same tree.
  for (int i = 0; i < kFolders; ++i) {
    fs::path dir = fs::path(b.folder) / "drives" / "C" / "TREE" / FolderName(i);
    fs::create_directories(dir);
    for (int j = 0; j < kFilesPerFolder; ++j) std::ofstream(dir / FileName(j)) << "data";
  }
}

Bench& TheBench() {
  static Bench* bench = [] {
    auto* b = new Bench;
    b->folder = bench::MakeMachineFolder(
        "[system]\nplatform=98\n[drive C]\ntype=fixed\ncapacity_kb=2000000\n", "C");
    // The tree is written on the host before OpenMachine, so it is already in place when the
    // machine opens.
    BuildTree(*b);
    b->machine = bench::OpenMachine(b->folder);
    for (int i = 0; i < kFolders; ++i) {
      std::string dir = "C:\\TREE\\" + FolderName(i);
      b->dosPaths.push_back(dir);
      for (int j = 0; j < kFilesPerFolder; ++j) b->dosPaths.push_back(dir + "\\" + FileName(j));
    }
    for (const auto& p : b->dosPaths) {
      b->lowerPaths.push_back(Lower(p));
      // substr(3) drops "C:\": "C:\TREE\00001A" becomes <folder>/drives/C/TREE/00001A once the
      // backslashes are turned into slashes.
      std::string host = b->folder + "/drives/C/" + p.substr(3);
      for (char& c : host) c = c == '\\' ? '/' : c;
      b->hostPaths.push_back(host);
    }
    return b;
  }();
  return *bench;
}

void BM_Resolve_Machine(benchmark::State& state) {
  Bench& b = TheBench();
  plat::Files& files = b.machine->files();
  for (auto _ : state) {
    for (const auto& path : b.dosPaths) {
      std::uint32_t attributes = 0;
      if (files.GetAttributes(path, attributes) != 0) state.SkipWithError("missing");
      benchmark::DoNotOptimize(attributes);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.dosPaths.size()));
}

// Every lower-case path must resolve too. The machine has to find each entry even where the case
// differs from the names on the host.
void BM_Resolve_MachineOtherCase(benchmark::State& state) {
  Bench& b = TheBench();
  plat::Files& files = b.machine->files();
  for (auto _ : state) {
    for (const auto& path : b.lowerPaths) {
      std::uint32_t attributes = 0;
      if (files.GetAttributes(path, attributes) != 0) state.SkipWithError("missing");
      benchmark::DoNotOptimize(attributes);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.lowerPaths.size()));
}

void BM_Resolve_Host(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    for (const auto& path : b.hostPaths) {
      std::error_code ec;
      auto status = fs::status(path, ec);
      if (ec) state.SkipWithError("missing");
      benchmark::DoNotOptimize(status);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.hostPaths.size()));
}

// Returns 0 when the search fails. Otherwise it counts both folders and files, skipping the "."
// and ".." entries the search reports, and adds each subfolder's count recursively.
std::size_t ListMachine(plat::Files& files, const std::string& folder) {
  std::vector<plat::FindData> found;
  if (files.Find(folder + "\\*.*", found) != 0) return 0;
  std::size_t count = 0;
  for (const auto& f : found) {
    if (f.name == "." || f.name == "..") continue;
    ++count;
    if (f.attributes & plat::attr::kDirectory) count += ListMachine(files, folder + "\\" + f.name);
  }
  return count;
}

std::size_t ListHost(const fs::path& folder) {
  std::size_t count = 0;
  // directory_iterator never yields "." or "..". Without an error_code it throws if a folder
  // cannot be read.
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++count;
    // Kind, size and time of every entry, as a search reports them.
    auto status = entry.symlink_status();
    // Reading the time and the size makes the host do the same work as a machine search, which
    // reports both for every entry.
    benchmark::DoNotOptimize(entry.last_write_time());
    if (fs::is_directory(status)) {
      count += ListHost(entry.path());
    } else {
      benchmark::DoNotOptimize(entry.file_size());
    }
  }
  return count;
}

void BM_List_Machine(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    if (ListMachine(b.machine->files(), "C:\\TREE") != b.dosPaths.size()) {
      state.SkipWithError("wrong count");
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.dosPaths.size()));
}

void BM_List_Host(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    if (ListHost(b.folder + "/drives/C/TREE") != b.hostPaths.size()) {
      state.SkipWithError("wrong count");
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.hostPaths.size()));
}

// The library's folder removal: search, delete every file, remove every folder, bottom up.
void RemoveMachine(plat::Files& files, const std::string& folder) {
  std::vector<plat::FindData> found;
  files.Find(folder + "\\*.*", found);
  for (const auto& f : found) {
    if (f.name == "." || f.name == "..") continue;
    std::string path = folder + "\\" + f.name;
    if (f.attributes & plat::attr::kDirectory) {
      RemoveMachine(files, path);
    } else {
      files.DeleteFile(path);
    }
  }
  files.RemoveDirectory(folder);
}

void RemoveHost(const fs::path& folder) {
  // The entries are copied out before anything is removed, because a directory_iterator is
  // unspecified when entries of its folder disappear while it runs.
  std::vector<fs::directory_entry> entries(fs::directory_iterator(folder), {});
  for (const auto& entry : entries) {
    if (entry.is_directory()) {
      RemoveHost(entry.path());
    } else {
      fs::remove(entry.path());
    }
  }
  fs::remove(folder);
}

// Each iteration rebuilds the tree outside the timing, so only the removal is timed. Iterations(5)
// keeps the number of 30,000-entry rebuilds small.
void BM_Remove_Machine(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    state.PauseTiming();
    BuildTree(b);
    state.ResumeTiming();
    RemoveMachine(b.machine->files(), "C:\\TREE");
  }
  // This is checked once, after the last iteration. The tree is then rebuilt so that any benchmark
  // run after this one finds it again.
  if (fs::exists(b.folder + "/drives/C/TREE")) state.SkipWithError("not removed");
  BuildTree(b);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.dosPaths.size()));
}

void BM_Remove_Host(benchmark::State& state) {
  Bench& b = TheBench();
  for (auto _ : state) {
    state.PauseTiming();
    BuildTree(b);
    state.ResumeTiming();
    RemoveHost(b.folder + "/drives/C/TREE");
  }
  if (fs::exists(b.folder + "/drives/C/TREE")) state.SkipWithError("not removed");
  BuildTree(b);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.hostPaths.size()));
}

BENCHMARK(BM_Resolve_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resolve_Machine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resolve_MachineOtherCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Host)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Machine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove_Host)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Remove_Machine)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The machine is reset before RunBenchmarks removes the returned folder, so the machine is
  // closed before its files go.
  return bench::RunBenchmarks(argc, argv, [] {
    Bench& b = TheBench();
    b.machine.reset();
    return b.folder;
  });
}
