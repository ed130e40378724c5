// Finding and opening the machine a run works on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontend/demo_machine.h"
#include "platform/machine.h"

namespace tolvane {

/// Makes a new machine like the demo machine in `folder` (missing or empty) and opens it;
/// null, with `error` set, when it cannot.
std::unique_ptr<plat::Machine> MakeMachine(const std::string& folder, const MachineClock& clock,
                                           std::string& error);

/// Opens the machine named by --machine, else by $TOLVANE_MACHINE, else the demo machine, made
/// on first use (on the host's clock, in the host's time zone; `madeDemo` then tells so).
/// Null, with `error` saying what is wrong, when it cannot: no folder or no machine.ini there
/// (with the advice to make one), a folder or machine.ini that cannot be read, a machine.ini
/// the machine refuses, or one that describes no drive.
/// `folder` is set to the machine's folder.
std::unique_ptr<plat::Machine> OpenMachine(const std::optional<std::string>& named, bool& madeDemo,
                                           std::string& folder, std::string& error);

/// OpenMachine for a command: says on standard error when it made the demo machine. `folder`,
/// when given, is set to the machine's folder.
std::unique_ptr<plat::Machine> OpenCommandMachine(const std::optional<std::string>& named,
                                                  std::string& error,
                                                  std::string* folder = nullptr);

/// The installer's last step: one start and end of the library on the machine just made or
/// installed, which writes the default limits into cpc.ini and the headers of checkpoint 1.
/// The table of the drives (DriveTable) as the library then saw them; nullopt, with `error`
/// naming CFX_Initialize's result, when it did not start.
std::optional<std::string> StartOnce(plat::Machine& machine, std::string& error);

}  // namespace tolvane
