// All process-wide state of the library, in one record built from one plain struct per
// subsystem, each defined in its subsystem's folder. Internal functions take the state (or the
// piece they need) explicitly; only the exported CFX_* wrappers reach for the process's
// instance (frame/process_state.h).
#pragma once

#include "bootdisk/bootdisk_state.h"
#include "drives/drives_state.h"
#include "frame/frame_state.h"
#include "monitor/monitor_state.h"
#include "platform/machine.h"
#include "restore/restore_state.h"
#include "store/store_state.h"

namespace cfx {

/// The library's state on one machine, with every field at its initial value until start-up
/// fills it. Destroying it first stops its timer thread (while the machine is still open),
/// then frees the checkpoint list and closes the mutex handles.
struct LibraryState {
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
};

}  // namespace cfx
