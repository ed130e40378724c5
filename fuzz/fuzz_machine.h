// One machine for the whole run of a fuzz target that reads through the machine: the product
// installed on C: (C:\Program Files\Tolvane, root folder C:\VNTL), C: and D: monitored with
// checkpoint 7 current, on the discrete clock. The folder goes when the process ends.
#pragma once

#include <string>
#include <string_view>

#include "frame/library_state.h"
#include "platform/standin/machine.h"

namespace tolvane::fuzz {

/// A new folder for a machine in the host's temporary folder, removed when the process ends;
/// one per process.
std::string NewMachineFolder();
/// Opens the machine in `folder` for the rest of the process; aborts when it cannot.
plat::standin::Machine& OpenForGood(const std::string& folder);

/// The machine, opened on the first call.
plat::standin::Machine& FuzzMachine();

/// Writes a file of the machine through its DOS path (its folder must exist).
void WriteMachineFile(std::string_view dosPath, std::string_view text);

/// A library state on the machine after start-up, without the timer thread.
void StartLibrary(cfx::LibraryState& state);

}  // namespace tolvane::fuzz
