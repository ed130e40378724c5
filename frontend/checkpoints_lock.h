// The machine-wide lock "checkpoints": held around every command that changes checkpoints, from
// before the library starts until after it ends, so that two front ends never work on the
// same checkpoints at once (the library's own mutexes hold within one process only).
// docs/machine.md, section 13, tells what every front end does with it.
#pragma once

#include <memory>
#include <string>

#include "cfx.h"
#include "platform/threads.h"

namespace tolvane {

/// The lock's name.
inline constexpr const char* kCheckpointsLock = CFX_CHECKPOINTS_LOCK;

/// Takes the lock, waiting (with a line on standard error) while another program holds it.
/// False, with `error` set, when it cannot be taken.
bool LockCheckpoints(std::unique_ptr<plat::MachineLock>& lock, std::string& error);

}  // namespace tolvane
