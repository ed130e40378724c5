#include "frontend/machine_session.h"

#include <cstdlib>
#include <filesystem>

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

std::unique_ptr<plat::Machine> OpenMachine(const std::optional<std::string>& named, bool& madeDemo,
                                           std::string& error) {
  madeDemo = false;
  std::string folder = named.value_or("");
  if (folder.empty() && !named) {
    if (const char* variable = std::getenv("TOLVANE_MACHINE");
        variable != nullptr && *variable != '\0') {
      folder = variable;
    }
  }
  if (named && folder.empty()) {
    error = "--machine needs a folder";
    return nullptr;
  }
  std::error_code ec;
  if (folder.empty()) {
    folder = DemoMachineFolder();
    if (folder.empty()) {
      error = "neither XDG_DATA_HOME nor HOME is set to find the demo machine; use --machine PATH";
      return nullptr;
    }
    if (!std::filesystem::exists(folder + "/machine.ini", ec)) {
      MachineClock clock;
      clock.timezone = HostTimeZone();
      auto machine = MakeMachine(folder, clock, error);
      madeDemo = machine != nullptr;
      return machine;
    }
    // A demo machine made by an earlier tolvane holds only the PC: the product is put on it.
    if (!std::filesystem::exists(folder + "/engine.ini", ec)) {
      auto machine = plat::front_end::OpenMachine(folder, error);
      if (!machine) {
        error = "cannot open the machine in " + folder + ": " + error;
        return nullptr;
      }
      if (!FillDemoMachine(*machine, folder, error)) return nullptr;
      madeDemo = true;
      return machine;
    }
  } else if (!std::filesystem::exists(folder + "/machine.ini", ec)) {
    error = "no machine in " + folder +
            " (no machine.ini there; make one with: tolvane machine init " + folder + ")";
    return nullptr;
  }
  auto machine = plat::front_end::OpenMachine(folder, error);
  if (!machine) error = "cannot open the machine in " + folder + ": " + error;
  return machine;
}

}  // namespace tolvane
