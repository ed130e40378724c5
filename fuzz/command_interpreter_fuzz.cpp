// Lines of the machine's command interpreter, as typed at its prompt or in a batch file: any
// text, run on a small machine whose drives are put back before every input. The first byte
// chooses: even, each line of the rest is typed at the prompt; odd, the rest is a batch file,
// run with two parameters. Whatever the text, the interpreter ends without a crash, and what
// it does stays inside the machine's drives.
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "platform/files.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMachineIni =
    "[system]\nplatform=98\nwindows=C:\\WINDOWS\nclock=1999-11-10 14:05:00\nspeed=0\n"
    "[drive C]\ntype=fixed\ncapacity_kb=100000\n[drive D]\ntype=fixed\ncapacity_kb=100000\n";

// What the drives hold at the start of every input.
constexpr std::pair<std::string_view, std::string_view> kFiles[] = {
    {"C:\\WINDOWS\\COMMAND.COM", ""},
    {"C:\\TOOLS\\PROG.EXE", ""},
    {"C:\\DOCS\\A.TXT", "alpha\r\n"},
    {"C:\\DOCS\\B.TXT", "beta\x1A"},
    {"C:\\DOCS\\Long name.txt", "long\r\n"},
    {"C:\\DOCS\\RO.TXT", "read-only"},
    {"C:\\RUN.BAT", "@echo off\r\necho %1 %PATH%\r\n"},
};

// Each typed line stops the input once the drives hold more than this: a line may copy
// everything there is once more, so the drives grow by doubling at most.
constexpr std::uintmax_t kMaxDriveBytes = 1 << 20;
constexpr std::size_t kMaxDriveEntries = 1000;
// Batch lines per command line: each may double what the drives hold.
constexpr int kMaxBatchLines = 4;

std::string& Folder() {
  static std::string folder;
  return folder;
}

plat::standin::Machine& TheMachine() {
  static plat::standin::Machine* const machine = [] {
    // A file that outgrows this fails to grow (with the signal ignored) instead of filling
    // the host's disk.
    const rlimit size{64u << 20, 64u << 20};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::signal(SIGXFSZ, SIG_IGN);
    Folder() = tolvane::fuzz::NewMachineFolder();
    std::ofstream(Folder() + "/machine.ini", std::ios::binary) << kMachineIni;
    return &tolvane::fuzz::OpenForGood(Folder());
  }();
  return *machine;
}

// Removes everything below a folder of the machine, through the machine.
void Empty(plat::Files& files, const std::string& folder) {
  std::vector<plat::FindData> entries;
  if (files.Find(folder + "\\*.*", entries) != 0) return;
  for (const plat::FindData& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string path = folder + "\\" + entry.name;
    files.SetAttributes(path, plat::attr::kNormal);
    if ((entry.attributes & plat::attr::kDirectory) != 0) {
      Empty(files, path);
      files.RemoveDirectory(path);
    } else {
      files.DeleteFile(path);
    }
  }
}

void PutDrivesBack(plat::standin::Machine& machine) {
  plat::Files& files = machine.files();
  Empty(files, "C:");
  Empty(files, "D:");
  for (const auto& [path, text] : kFiles) {
    const std::string file(path);
    for (std::size_t slash = file.find('\\', 3); slash != std::string::npos;
         slash = file.find('\\', slash + 1)) {
      files.CreateDirectory(file.substr(0, slash));
    }
    if (plat::WriteWholeFile(files, file, text) != 0) std::abort();
  }
  files.SetAttributes("C:\\DOCS\\RO.TXT", plat::attr::kReadOnly);
}

bool DrivesTooFull() {
  std::uintmax_t bytes = 0;
  std::size_t entries = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(Folder() + "/drives", ec), end; !ec && it != end;
       it.increment(ec)) {
    ++entries;
    if (it->is_regular_file(ec)) bytes += it->file_size(ec);
  }
  return bytes > kMaxDriveBytes || entries > kMaxDriveEntries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  plat::standin::Machine& machine = TheMachine();
  PutDrivesBack(machine);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string output;
  if (data[0] % 2 == 1) {
    if (plat::WriteWholeFile(machine.files(), "C:\\FUZZ.BAT", text) != 0) std::abort();
    plat::standin::RunCommand(machine, "C:\\FUZZ.BAT first \"second one\"", output, nullptr,
                              kMaxBatchLines);
    return 0;
  }
  for (std::size_t start = 0; start <= text.size() && !DrivesTooFull();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    output.clear();
    plat::standin::RunCommand(machine, text.substr(start, end - start), output, nullptr,
                              kMaxBatchLines);
    start = end + 1;
  }
  return 0;
}
