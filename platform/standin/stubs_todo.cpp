// Placeholder factories so that the machine links while its services are being written.
// Each service's own source file replaces its entry here.
#include "platform/standin/machine.h"

namespace plat::standin {

std::unique_ptr<Files> MakeFiles(Machine&) { return nullptr; }
std::unique_ptr<Volumes> MakeVolumes(Machine&) { return nullptr; }
std::unique_ptr<System> MakeSystem(Machine&) { return nullptr; }
std::unique_ptr<Profiles> MakeProfiles(Machine&) { return nullptr; }
std::unique_ptr<Registry> MakeRegistry(Machine&) { return nullptr; }
std::unique_ptr<Processes> MakeProcesses(Machine&) { return nullptr; }

}  // namespace plat::standin
