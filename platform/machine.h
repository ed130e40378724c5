// The machine: one PC with its drives, files, profiles, registry, clock, threads, windows and
// programs. Every call of the library, the stand-in engine and disk service, and the front ends
// to the system goes through it.
#pragma once

#include "platform/clock.h"
#include "platform/exported.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/profiles.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/threads.h"
#include "platform/types.h"
#include "platform/volumes.h"

namespace plat {

class Ui;

class TV_PLATFORM_API Machine {
 public:
  virtual ~Machine() = default;
  virtual Files& files() = 0;
  virtual Volumes& volumes() = 0;
  virtual System& system() = 0;
  virtual Profiles& profiles() = 0;
  virtual Registry& registry() = 0;
  virtual Clock& clock() = 0;
  virtual Threads& threads() = 0;
  virtual Processes& processes() = 0;
  virtual Ui& ui() = 0;
};

/// The process's current machine: the one opened explicitly (by a test or a front end), or
/// else the folder named by TOLVANE_MACHINE, opened on first use. Without either the process
/// ends with a message saying so.
TV_PLATFORM_API Machine& CurrentMachine();

/// True when a machine is current (or TOLVANE_MACHINE names one).
TV_PLATFORM_API bool HasCurrentMachine();

}  // namespace plat
