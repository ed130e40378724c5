/*
 * Builds a machine once per process: a folder in the host's temporary directory holding
 * machine.ini, registry.ini, engine.ini, a few files on C: and the checkpoint folders on C: and
 * D:. It opens that machine and keeps it for the rest of the process, and atexit removes the
 * folder. WriteMachineFile and StartLibrary both go through FuzzMachine, so whichever is called
 * first creates the machine.
 */
#include "fuzz/fuzz_machine.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frame/lifecycle/startup.h"
#include "platform/files.h"

namespace tolvane::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMachineIni =
    "[system]\nplatform=98\nbuild=1998\nwindows=C:\\WINDOWS\ntemp=C:\\WINDOWS\\TEMP\n"
    "clock=1999-11-10 14:05:00\nspeed=0\n"
    "[drive C]\ntype=fixed\nlabel=SYSTEM\ncapacity_kb=2000000\n"
    "[drive D]\ntype=fixed\nlabel=DATA\ncapacity_kb=1000000\n";

constexpr std::string_view kRegistryIni =
    "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE]\n"
    "@=C:\\Program Files\\Tolvane\\CPCTRAY.EXE\n"
    "[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\n"
    "RootDir=C:\\VNTL\n";

std::string& Folder() {
  static std::string folder;
  return folder;
}

void Write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void RemoveFolder() {
  std::error_code ec;
  // Removes nothing when no folder was made, and errors are dropped through `ec` because this runs
  // at exit.
  if (!Folder().empty()) fs::remove_all(Folder(), ec);
}

}  // namespace

std::string NewMachineFolder() {
  std::string pattern = (fs::temp_directory_path() / "tolvane-fuzz-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of `pattern` in place. A second call aborts because Folder()
  // already names the first folder, so a process gets exactly one.
  if (!Folder().empty() || ::mkdtemp(pattern.data()) == nullptr) std::abort();
  Folder() = pattern;
  std::atexit(RemoveFolder);
  return pattern;
}

plat::standin::Machine& OpenForGood(const std::string& folder) {
  std::string error;
  auto opened = plat::standin::Machine::Open(folder, error);
  if (!opened) {
    std::fprintf(stderr, "cannot open the fuzz machine: %s\n", error.c_str());
    std::abort();
  }
  // release() leaves the machine without an owner, so it is never destroyed and the reference
  // stays valid until the process ends.
  return *opened.release();
}

plat::standin::Machine& FuzzMachine() {
  // Kept to the end of the process: no clean-up of the machine runs under the fuzzer.
  static plat::standin::Machine* const machine = [] {
    const std::string pattern = NewMachineFolder();
    const fs::path root(pattern);
    Write(root / "machine.ini", kMachineIni);
    Write(root / "registry.ini", kRegistryIni);
    Write(root / "engine.ini", "[engine]\ndrives=0000000C\ncheckpoint=7\n");
    Write(root / "drives/C/Program Files/Tolvane/CPCTRAY.EXE", "");
    Write(root / "drives/C/WINDOWS/COMMAND.COM", "");
    fs::create_directories(root / "drives/C/WINDOWS/TEMP");
    // The folder name 000007 is checkpoint 7 written as "%06X", matching checkpoint=7 in
    // engine.ini.
    fs::create_directories(root / "drives/C/VNTL/CPS/000007");
    fs::create_directories(root / "drives/D/VNTL/CPS/000007");
    return &OpenForGood(pattern);
  }();
  return *machine;
}

void WriteMachineFile(std::string_view dosPath, std::string_view text) {
  if (plat::WriteWholeFile(FuzzMachine().files(), dosPath, text) != 0) std::abort();
}

void StartLibrary(cfx::LibraryState& state) {
  // Set before CFX_Initialize so that the started state runs without the timer thread.
  state.monitor.timerStop = true;
  if (cfx::CFX_Initialize(state, plat::HWnd::kNone) != 0) std::abort();
}

}  // namespace tolvane::fuzz
