#include "platform/standin/companions.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/standin/files_service.h"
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

std::optional<MachineFileStamp> StampMachineFile(plat::Machine& machine, std::string_view name) {
  // File times advance in host clock ticks (a few milliseconds): two writes within one tick may
  // leave the same times, so a stamp is given only once the last change is older than that.
  constexpr std::int64_t kSettledNs = 10'000'000;
  struct stat info {};
  const std::string path = Standin(machine).folder() + "/" + std::string(name);
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const MachineFileStamp stamp{static_cast<std::uint64_t>(info.st_ino),
                               static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
                               nanoseconds(info.st_ctim)};
  const std::int64_t latest = std::max(stamp.writtenNs, stamp.changedNs);
  if (nanoseconds(now) - latest < kSettledNs) return std::nullopt;
  return stamp;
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
    Error e = TakeMachineLock(standin.folder(), name, lock);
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

void WatchDrives(plat::Machine& machine, std::uint32_t drives) {
  static_cast<FilesService&>(machine.files()).changes().SetWatchedDrives(drives);
}

std::uint32_t WatchedDrives(plat::Machine& machine) {
  return static_cast<FilesService&>(machine.files()).changes().WatchedDrives();
}

}  // namespace plat::standin
