// tolvane: the command-line front end. For now it opens a machine (the demo machine when none
// is named, made on first use) and prints its drives.
//
//   tolvane [--machine PATH]      PATH, else $TOLVANE_MACHINE, else the demo machine
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "frontend/demo_machine.h"
#include "frontend/drive_report.h"
#include "platform/standin/machine.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: tolvane [--machine PATH]\n"
               "Opens the machine in PATH (else $TOLVANE_MACHINE, else the demo machine)\n"
               "and prints its drives.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--machine" && i + 1 < argc) {
      folder = argv[++i];
    } else if (arg.rfind("--machine=", 0) == 0) {
      folder = std::string(arg.substr(10));
    } else {
      Usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  if (folder.empty()) {
    if (const char* named = std::getenv("TOLVANE_MACHINE"); named != nullptr && *named != '\0') {
      folder = named;
    }
  }
  bool fill = false;
  if (folder.empty()) {
    folder = tolvane::DemoMachineFolder();
    if (folder.empty()) {
      std::fprintf(stderr, "tolvane: neither XDG_DATA_HOME nor HOME is set; use --machine\n");
      return 1;
    }
    std::error_code ec;
    if (!std::filesystem::exists(folder + "/machine.ini", ec)) {
      std::string error;
      if (!tolvane::WriteDemoMachine(folder, error)) {
        std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        return 1;
      }
      fill = true;
      std::printf("Made the demo machine in %s\n", folder.c_str());
    }
  }

  std::string error;
  auto machine = plat::standin::Machine::Open(folder, error);
  if (!machine) {
    std::fprintf(stderr, "tolvane: cannot open the machine %s: %s\n", folder.c_str(),
                 error.c_str());
    return 1;
  }
  if (fill) {
    if (plat::Error e = tolvane::FillDemoMachine(machine->files())) {
      std::fprintf(stderr, "tolvane: cannot put the demo files on the machine (error %lu)\n",
                   static_cast<unsigned long>(e));
      return 1;
    }
  }
  plat::VersionInfo version = machine->system().GetVersion();
  const char* platform = version.platformId == plat::platform_id::kNT ? "Windows NT"
                         : version.minorVersion == 0                  ? "Windows 95"
                                                                      : "Windows 98";
  std::printf("Machine %s: %s, build %lu\n\n", folder.c_str(), platform,
              static_cast<unsigned long>(version.buildNumber & 0xFFFF));
  std::fputs(tolvane::DriveReport(machine->volumes()).c_str(), stdout);
  return 0;
}
