// A second process on a test's machine: opens the machine folder, tries one file operation and
// ends with the Windows error code it got (0 on success), so that tests can show that share
// modes hold across processes.
//
//   file_probe <machine folder> read|write|delete|create <DOS path>
//
// `create` writes a file of 10,000 bytes.
#include <cstdio>
#include <string>

#include "platform/front_end.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: file_probe <machine> read|write|delete|create <path>\n");
    return 255;
  }
  std::string error;
  auto machine = plat::front_end::OpenMachine(argv[1], error);
  if (!machine) {
    std::fprintf(stderr, "file_probe: %s\n", error.c_str());
    return 254;
  }
  plat::Files& files = machine->files();
  const std::string op = argv[2];
  if (op == "delete") return static_cast<int>(files.DeleteFile(argv[3]));
  if (op == "create") {
    return static_cast<int>(plat::WriteWholeFile(files, argv[3], std::string(10000, 'x')));
  }
  std::unique_ptr<plat::File> file;
  const bool write = op == "write";
  return static_cast<int>(files.Open(argv[3], write ? plat::access::kWrite : plat::access::kRead,
                                     plat::share::kRead | plat::share::kWrite,
                                     plat::Disposition::kOpenExisting, plat::attr::kNormal, file));
}
