#include "frontend/machine_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cfx.h"
#include "frontend/catalogue.h"
#include "frontend/drive_table.h"
#include "frontend/library_codes.h"
#include "frontend/printable.h"
#include "platform/front_end.h"

namespace tolvane {

std::unique_ptr<plat::Machine> MakeMachine(const std::string& folder, const MachineClock& clock,
                                           std::string& error) {
  if (!WriteDemoMachineIni(folder, clock, error)) return nullptr;
  auto machine = plat::front_end::OpenMachine(folder, error);
  if (!machine) {
    error = "cannot open the new machine in " + folder + ": " + error;
    return nullptr;
  }
  if (!FillDemoMachine(*machine, folder, error)) return nullptr;
  return machine;
}

namespace {

namespace fs = std::filesystem;

/// Empty when `folder` holds a machine.ini that can be opened; else what is wrong. `missing`
/// tells that the folder or its machine.ini is simply not there.
std::string CheckMachineFolder(const std::string& folder, bool& missing) {
  missing = false;
  std::error_code ec;
  const fs::file_status folderStatus = fs::status(folder, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return "the folder " + folder + " cannot be read: " + ec.message();
  }
  if (!fs::exists(folderStatus)) {
    missing = true;
    return "no machine in " + folder + " (there is no such folder)";
  }
  if (!fs::is_directory(folderStatus)) return folder + " is not a folder";
  const std::string ini = folder + "/machine.ini";
  const fs::file_status iniStatus = fs::status(ini, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return "the folder " + folder + " cannot be read: " + ec.message();
  }
  if (!fs::exists(iniStatus)) {
    missing = true;
    return "no machine in " + folder + " (no machine.ini there)";
  }
  if (!fs::is_regular_file(iniStatus)) return ini + " is not a file";
  return {};
}

/// Opens the machine in a folder that holds machine.ini; null, with `error` set, when it
/// cannot, or when the machine it describes has no drive at all (an empty machine.ini, or one
/// that is not a machine's).
std::unique_ptr<plat::Machine> OpenExisting(const std::string& folder, std::string& error) {
  auto machine = plat::front_end::OpenMachine(folder, error);
  if (!machine) {
    // The machine's reason quotes its files, which may hold any byte.
    error = "cannot open the machine in " + folder + ": " + Printable(error);
    return nullptr;
  }
  if (machine->volumes().GetLogicalDrives() == 0) {
    error = "the machine in " + folder +
            " has no drive: its machine.ini describes none (is it empty, or not a machine's?)";
    return nullptr;
  }
  return machine;
}

}  // namespace

std::unique_ptr<plat::Machine> OpenMachine(const std::optional<std::string>& named, bool& madeDemo,
                                           std::string& folder, std::string& error) {
  madeDemo = false;
  folder = named.value_or("");  // the command line refuses an empty --machine
  if (!named) {
    if (const char* variable = std::getenv("TOLVANE_MACHINE");
        variable != nullptr && *variable != '\0') {
      folder = variable;
    }
  }
  bool missing = false;
  if (folder.empty()) {
    folder = DemoMachineFolder();
    if (folder.empty()) {
      error =
          "neither XDG_DATA_HOME (an absolute path) nor HOME is set to find the demo machine; "
          "use --machine PATH";
      return nullptr;
    }
    if (std::string wrong = CheckMachineFolder(folder, missing); !wrong.empty()) {
      if (!missing) {
        error = "the demo machine: " + wrong;
        return nullptr;
      }
      MachineClock clock;
      clock.timezone = HostTimeZone();
      auto machine = MakeMachine(folder, clock, error);
      madeDemo = machine != nullptr;
      return machine;
    }
    // A demo machine made by an earlier tolvane holds only the PC: the product is put on it.
    std::error_code ec;
    if (!fs::exists(folder + "/engine.ini", ec)) {
      auto machine = OpenExisting(folder, error);
      if (!machine) return nullptr;
      if (!FillDemoMachine(*machine, folder, error)) return nullptr;
      madeDemo = true;
      return machine;
    }
  } else if (std::string wrong = CheckMachineFolder(folder, missing); !wrong.empty()) {
    error = wrong;
    if (missing) error += " (make one with: tolvane machine init " + folder + ")";
    return nullptr;
  }
  return OpenExisting(folder, error);
}

std::unique_ptr<plat::Machine> OpenCommandMachine(const std::optional<std::string>& named,
                                                  std::string& error, std::string* folder) {
  bool madeDemo = false;
  std::string opened;
  auto machine = OpenMachine(named, madeDemo, opened, error);
  if (folder != nullptr) *folder = opened;
  if (madeDemo) {
    std::fprintf(stderr, "tolvane: made the demo machine in %s\n", DemoMachineFolder().c_str());
  }
  return machine;
}

std::optional<std::string> StartOnce(plat::Machine& machine, std::string& error) {
  const std::int32_t started = CFX_Initialize(nullptr);
  const std::string drives = started == 0 ? DriveTable(machine, SpaceOf(Checkpoints())) : "";
  CFX_Terminate();
  if (started != 0) {
    error = "CFX_Initialize " + DescribeCode(started);
    return std::nullopt;
  }
  return drives;
}

}  // namespace tolvane
