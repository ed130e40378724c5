// CRESTORE, the product's restore program, which the machine's start runs from AUTOEXEC.BAT
// when a restore was prepared. It rolls nothing back yet: it ends at once with the `exit` value
// of its [program CRESTORE] section (0 when absent), leaving CRESTORE.CMD and the AUTOEXEC.BAT
// line as they are, as a program without behaviour of its own does.
#include "platform/standin/programs.h"

namespace plat::standin {

std::uint32_t RunRestoreProgram(ProgramRun& run) {
  return ConfiguredExitCode(run.machine, "CRESTORE");
}

}  // namespace plat::standin
