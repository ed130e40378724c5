// A second process for the machine-lock tests: opens the machine in the folder given, tries
// the lock given, writes the result code to the file given and ends at once, without
// releasing what it took (as a process that dies holding a lock).
//
//   machine_lock_helper <machine folder> <lock name> <result file>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/front_end.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: machine_lock_helper <machine folder> <lock name> <result file>\n");
    return 2;
  }
  std::string error;
  auto machine = plat::front_end::OpenMachine(argv[1], error);
  if (!machine) {
    std::fprintf(stderr, "machine_lock_helper: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<plat::MachineLock> lock;
  const plat::Error result = machine->threads().TryMachineLock(argv[2], lock);
  std::ofstream(argv[3]) << result << '\n';
  std::fflush(nullptr);
  std::_Exit(0);
}
