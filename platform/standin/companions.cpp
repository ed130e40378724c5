#include "platform/standin/companions.h"

#include <mutex>

#include "platform/standin/machine.h"
#include "platform/standin/machine_lock.h"

namespace plat::standin {

namespace {

// Every machine of a process is the stand-in.
Machine& Standin(plat::Machine& machine) {
  return static_cast<Machine&>(machine);
}

}  // namespace

IniText ReadMachineFile(plat::Machine& machine, std::string_view name) {
  return Standin(machine).ReadConfigFile(name);
}

bool WriteMachineFile(plat::Machine& machine, std::string_view name, const IniText& text) {
  return Standin(machine).WriteConfigFile(name, text);
}

void AppendMachineLog(plat::Machine& machine, std::string_view name, std::string_view line) {
  Standin(machine).AppendLog(name, line);
}

Error WaitForMachineLock(plat::Machine& machine, std::string_view name,
                         std::unique_ptr<MachineLock>& lock) {
  // Kernel calls only: a machine that closes ends its waits before its services go, and the
  // waiting thread may be one of its threads that the closing joins.
  Machine& standin = Standin(machine);
  Kernel& kernel = standin.kernel();
  for (;;) {
    {
      std::unique_lock guard(kernel.mutex());
      if (kernel.shuttingDown(guard)) return err::kSharingViolation;
    }
    Error e = TakeMachineLock(standin.folder() + "/locks", name, lock);
    if (e != err::kSharingViolation) return e;
    kernel.Sleep(1);
  }
}

std::uint64_t MachineSerial(plat::Machine& machine) {
  return Standin(machine).serial();
}

std::optional<DriveOutside> ReadDriveOutside(plat::Machine& machine, char letter) {
  Machine& standin = Standin(machine);
  std::lock_guard guard(standin.config_mutex());
  const DriveConfig* drive = standin.config().drive(letter);
  // `type=absent` is the same as no section.
  if (drive == nullptr || drive->type == DriveType::kNoRootDir) return std::nullopt;
  return DriveOutside{drive->lockedByOther, drive->diskError};
}

}  // namespace plat::standin
