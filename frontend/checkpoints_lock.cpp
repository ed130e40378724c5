/*
 * Takes the machine-wide checkpoints lock into `lock`. It first tries without waiting; on a
 * sharing violation it tells the user and then waits. Any other failure, including one from the
 * wait, becomes an error message.
 */
#include "frontend/checkpoints_lock.h"

#include <cstdio>

#include "platform/front_end.h"
#include "platform/machine.h"

namespace tolvane {

bool LockCheckpoints(std::unique_ptr<plat::MachineLock>& lock, std::string& error) {
  plat::Error e = plat::CurrentMachine().threads().TryMachineLock(kCheckpointsLock, lock);
  if (e == plat::err::kSharingViolation) {
    std::fputs(
        "tolvane: another program is changing the checkpoints of this machine; waiting for it "
        "to finish\n",
        stderr);
    // The line is flushed so the user sees it before the wait blocks.
    std::fflush(stderr);
    e = plat::front_end::WaitForMachineLock(kCheckpointsLock, lock);
  }
  // This check covers both the first try's result and, when it was reached, the wait's result.
  if (e != plat::err::kSuccess) {
    error = "the machine's lock on its checkpoints cannot be taken (error " + std::to_string(e) +
            "): its locks folder cannot be used, or the machine is read-only";
    return false;
  }
  return true;
}

}  // namespace tolvane
