// Runs file_probe, a second process on a test's machine, and gives its result.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/test_machine.h"

namespace tolvane::test {

/// Runs "file_probe <machine> <op> <path>" to its end; the Windows error it got (0: success).
inline int Probe(const TestMachine& m, const char* op, const char* path) {
  std::string command =
      std::string("'") + TOLVANE_FILE_PROBE + "' '" + m.folder() + "' " + op + " '" + path + "'";
  int status = std::system(command.c_str());
  return (status >> 8) & 0xFF;
}

}  // namespace tolvane::test
