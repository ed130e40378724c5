// The stand-in disk service. A drive lock is a machine-wide lock named after the drive, so
// that two processes of one machine exclude each other; `locked_by_other` in machine.ini
// stands for a program outside the product holding the drive. The disk check reports the
// drive's `disk_error` key, which the stand-in scandskw clears.
#include "diskservice/chkdsk.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/machine.h"
#include "platform/standin/companions.h"

namespace {

std::mutex serviceMutex;
// The locks this process holds, by drive index, and the machine they belong to (a process
// that closes one machine and opens another starts with no locks).
std::array<std::unique_ptr<plat::MachineLock>, 26> heldLocks;
std::uint64_t heldFor = 0;

void ForgetLocksOfOtherMachines(plat::Machine& machine) {
  const std::uint64_t serial = plat::standin::MachineSerial(machine);
  if (heldFor == serial) return;
  for (auto& lock : heldLocks) lock.reset();
  heldFor = serial;
}

plat::Machine* CurrentServiceMachine() {
  return plat::HasCurrentMachine() ? &plat::CurrentMachine() : nullptr;
}

std::optional<plat::standin::DriveOutside> Drive(plat::Machine& machine, int32_t drive) {
  return plat::standin::ReadDriveOutside(machine, static_cast<char>('A' + drive));
}

}  // namespace

extern "C" {

int32_t KR_OpenVxd(void) {
  return 0;
}

int32_t KR_CloseVxd(void) {
  std::lock_guard guard(serviceMutex);
  for (auto& lock : heldLocks) lock.reset();
  return 0;
}

int32_t KR_LockDrive(int32_t drive, int32_t /*level*/) {
  auto* machine = CurrentServiceMachine();
  if (machine == nullptr || drive < 0 || drive > 25) return 1;
  if (auto d = Drive(*machine, drive); !d || d->lockedByOther) return 1;
  std::lock_guard guard(serviceMutex);
  ForgetLocksOfOtherMachines(*machine);
  auto& held = heldLocks[static_cast<std::size_t>(drive)];
  if (held) return 0;
  std::string name = std::string("drive-") + static_cast<char>('A' + drive);
  return machine->threads().TryMachineLock(name, held) == 0 ? 0 : 1;
}

int32_t KR_UnlockDrive(int32_t drive) {
  if (drive < 0 || drive > 25) return 1;
  std::lock_guard guard(serviceMutex);
  heldLocks[static_cast<std::size_t>(drive)].reset();
  return 0;
}

int32_t KR_ChkDsk(int32_t drive, KR_ProgressCallback progress, int32_t /*reserved*/) {
  auto* machine = CurrentServiceMachine();
  if (machine == nullptr || drive < 0 || drive > 25) return 1;
  for (int32_t percent = 0; percent <= 100; percent += 10) {
    if (progress != nullptr && progress(0, percent) != 0) break;
  }
  auto d = Drive(*machine, drive);
  return d && d->diskError ? 2 : 0;
}

}  // extern "C"
