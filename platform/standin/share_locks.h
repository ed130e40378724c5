// Share modes of open files, across the threads and processes of a machine. Every open holds
// open-file-description locks on bytes far past any data of its host file: one byte per
// access it has (read, write) and one per access it refuses to share (read, write, delete).
// An open, a deletion or a rename first takes an exclusive flock on the file as a gate, tests
// the bytes of the others, and takes its own; closing the host descriptor drops them all.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace plat::standin {

/// Takes the locks of an open with `access` (access::kRead | kWrite) and `share` (share::*)
/// on `fd`; kSharingViolation when an open of the same file conflicts. An open with no
/// access neither conflicts nor locks. `fd` must be open for reading.
Error AcquireShareMode(int fd, std::uint32_t access, std::uint32_t share);

/// Runs `action` (a deletion or rename of the file open on `fd`) while no open can start,
/// unless an open refuses to share deletion: then kSharingViolation without running it.
Error WithDeleteAccess(int fd, const std::function<Error()>& action);

}  // namespace plat::standin
