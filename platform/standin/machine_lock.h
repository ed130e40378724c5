// Locks shared by every process of one machine: a file in <machine>/locks/ held with an
// exclusive host file lock, which the host drops when the holding process ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/threads.h"
#include "platform/types.h"

namespace plat::standin {

/// Takes the lock `name` (names differ by case) in the folder locks/ of the machine folder
/// `machineFolder` without waiting: kSharingViolation when any handle of this or another
/// process holds it, kInvalidParameter for an empty or overlong name, kAccessDenied when the
/// lock file cannot be opened (a host link planted in its place is never followed).
Error TakeMachineLock(const std::string& machineFolder, std::string_view name,
                      std::unique_ptr<MachineLock>& lock);

}  // namespace plat::standin
