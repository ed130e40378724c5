// The second process of the thread stress test: opens the machine in the folder given, starts
// the library with its timer thread, runs the rounds of checkpoint work and ends with 0 when
// every result was one the library documents.
//
//   stress_helper <machine folder> <rounds>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/lifecycle/get_checkpoints.h"
#include "frame/lifecycle/shutdown.h"
#include "frame/lifecycle/startup.h"
#include "platform/standin/machine.h"
#include "tests/cfx/stress_rounds.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stress_helper <machine folder> <rounds>\n");
    return 2;
  }
  std::string error;
  auto machine = plat::standin::Machine::Open(argv[1], error);
  if (!machine) {
    std::fprintf(stderr, "stress_helper: %s\n", error.c_str());
    return 1;
  }
  int result = 0;
  {
    cfx::LibraryState state(*machine);
    if (cfx::CFX_Initialize(state, plat::HWnd::kNone) != 0) return 1;
    cfx::CFX_GetCheckpoints(state);
    result = cfx::stress::RunRounds(state, std::atoi(argv[2]), "Second");
    cfx::CFX_Terminate(state);
  }
  if (result != 0) std::fprintf(stderr, "stress_helper: result %d\n", result);
  return result == 0 ? 0 : 3;
}
