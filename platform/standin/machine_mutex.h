// Unnamed mutexes of the machine with Windows semantics: owned by a thread, recursive, waited
// for on the machine's clock, abandoned when their owner thread ends.
#pragma once

#include <memory>

#include "platform/standin/kernel.h"
#include "platform/threads.h"

namespace plat::standin {

/// The live mutexes of one machine, so that a thread's end can abandon the ones it owns.
class MutexTable;

/// The mutex table of a machine; it follows the kernel's thread ends from now on.
std::shared_ptr<MutexTable> MakeMutexTable(Kernel& kernel);

/// A new mutex of the table's machine, owned by the calling thread when `initialOwner`.
std::unique_ptr<Mutex> MakeMutex(const std::shared_ptr<MutexTable>& table, bool initialOwner);

}  // namespace plat::standin
