// All process-wide state of the library, in one record built from one plain struct per
// subsystem, each defined in its subsystem's folder. Internal functions take the state (or the
// piece they need) explicitly; only the exported CFX_* wrappers reach for the process's
// instance (frame/process_state.h).
#pragma once

#include <atomic>

#include "bootdisk/bootdisk_state.h"
#include "drives/drives_state.h"
#include "frame/frame_state.h"
#include "monitor/monitor_state.h"
#include "platform/machine.h"
#include "restore/restore_state.h"
#include "store/store_state.h"

namespace cfx {

/// The library's state on one machine, with every field at its initial value until start-up
/// fills it. Destroying it first stops the library's own threads (while the machine is still
/// open), then frees the checkpoint list and closes the mutex handles.
struct LibraryState {
  /// Stops every thread of the library that uses the state; see stopThreads.
  using ThreadStopper = void (*)(LibraryState& state);

  explicit LibraryState(plat::Machine& onMachine) : machine(onMachine) {}
  ~LibraryState();
  LibraryState(const LibraryState&) = delete;
  LibraryState& operator=(const LibraryState&) = delete;

  plat::Machine& machine;
  FrameState frame;
  DrivesState drives;
  StoreState store;
  MonitorState monitor;
  RestoreState restore;
  BootDiskState bootDisk;

  /// Set by the code that starts the library's timer thread, which lives above this state; the
  /// destructor runs it first, since that thread uses every part of the state. None: no thread.
  std::atomic<ThreadStopper> stopThreads{nullptr};
};

}  // namespace cfx
