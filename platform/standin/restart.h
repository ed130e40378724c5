// The machine's restart (docs/machine.md, section 6, "Restarts").
#pragma once

#include <string>

#include "platform/front_end.h"

namespace plat::standin {

class Machine;

/// Restarts the machine: AUTOEXEC.BAT of the boot drive's root runs through the command
/// interpreter, and log/restarts.log tells what ran. False, with `error` set and nothing run,
/// while another process has the machine open.
bool Restart(Machine& machine, front_end::RestartReport& report, std::string& error);

}  // namespace plat::standin
