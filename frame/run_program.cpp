#include "frame/run_program.h"

#include <memory>

#include "cfx.h"
#include "frame/error_log.h"
#include "platform/processes.h"

namespace cfx {

std::int32_t RunProgram(LibraryState& state, std::string_view commandLine) {
  std::unique_ptr<plat::Process> process;
  if (const plat::Error error = state.machine.processes().CreateProcess(
          commandLine, 0, plat::show::kMinNoActive, process)) {
    LogError(state, "Can't start program", commandLine, error);
    return CFX_E_CANT_START;
  }
  // Waiting for the end rather than polling the exit code: the machine's clock goes on while
  // the program runs, and a program that ends with the still-active code (259) cannot hold
  // the caller for ever.
  process->Wait(plat::kInfinite);
  const std::uint32_t exitCode = process->ExitCode();
  process.reset();
  if (exitCode != 0) {
    LogError(state, "Error running program", commandLine, exitCode);
    return CFX_E_PROGRAM_FAILED;
  }
  return 0;
}

}  // namespace cfx
