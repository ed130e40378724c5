// All process-wide state of the library, in one record built from one plain struct per
// subsystem. Internal functions take the state (or the piece they need) explicitly; only the
// exported CFX_* wrappers reach for the process's instance.
#pragma once

#include "platform/machine.h"

namespace cfx {

struct LibraryState {
  explicit LibraryState(plat::Machine& onMachine) : machine(onMachine) {}
  LibraryState(const LibraryState&) = delete;
  LibraryState& operator=(const LibraryState&) = delete;

  plat::Machine& machine;
};

}  // namespace cfx
