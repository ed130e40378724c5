// The exit codes of `tolvane`, stable for scripts.
#pragma once

namespace tolvane {

enum ExitCode : int {
  kExitSuccess = 0,
  /// The library (or the machine) reported a failure; its code is printed.
  kExitFailure = 1,
  /// Bad usage: an unknown command or option, a bad argument, a question nobody can answer.
  kExitUsage = 2,
  /// The user cancelled.
  kExitCancelled = 3,
};

}  // namespace tolvane
