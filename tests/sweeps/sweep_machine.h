// One run of an operation for the fault and crash sweeps: an installed machine with checkpoints
// 5, 6 and 7 (the current one) on C: and D:, a started library, the operation with or without
// a fault, and what a fresh process finds afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/library_state.h"
#include "platform/standin/faults.h"
#include "tests/cfx/installed_machine.h"

namespace cfx::sweep {

/// A checkpoint as a fresh process lists it.
struct Listed {
  std::int32_t parent = -1;
  std::uint32_t dateTime = 0;
  std::string description;
  friend bool operator==(const Listed&, const Listed&) = default;
};
using Listing = std::map<std::int32_t, Listed>;

class SweepMachine;

/// An operation that writes to disk, and what it may take away.
struct Operation {
  std::string name;
  /// machine.ini of the run (the default machine when empty).
  std::string machineIni;
  /// Before start-up: more files on the machine.
  std::function<void(SweepMachine&)> setUp;
  /// After start-up and the first reading of the catalogue, before the fault is armed.
  std::function<void(SweepMachine&)> prepare;
  /// The operation; its result (0 for one that gives none).
  std::function<std::int32_t(SweepMachine&)> run;
  /// Checkpoints the operation is meant to remove (they may be there or not afterwards).
  std::set<std::int32_t> mayGo;
  /// Whether the result says failure: a failure must have its line in CPCERR.LOG.
  std::function<bool(std::int32_t)> failed = [](std::int32_t result) { return result != 0; };
  /// More checks of the machine after the run (files of the user that must survive); empty
  /// when all is well, otherwise what is wrong.
  std::function<std::string(SweepMachine&)> check;
  /// What a clean run must have done, on the machine and with its result: empty when done,
  /// otherwise what is missing (so that a sweep shows the operation really did its work).
  std::function<std::string(SweepMachine&, std::int32_t)> done;
  /// Whether the catalogue is read before the operation (false for the enumeration itself).
  bool readFirst = true;
};

/// Tests print an operation by its name.
inline void PrintTo(const Operation& operation, std::ostream* os) {
  *os << operation.name;
}

class SweepMachine {
 public:
  explicit SweepMachine(const Operation& operation);
  ~SweepMachine();

  tolvane::test::InstalledMachine machine;
  std::optional<LibraryState> state;

  LibraryState& lib() { return *state; }
  plat::standin::Faults& faults() { return machine->faults(); }

  /// A checkpoint folder as creation and the engine leave it (CPC.HDR, the parent marker, a
  /// space marker, CPC.LOG, DIRS with one file, FILES with one file).
  void WriteCheckpoint(std::string_view folder, std::string_view header, int parent);
  void Script(std::string_view lines);
  std::string Log() { return machine.Log(); }

  /// Ends this process's library and machine and opens the machine again as a new process
  /// would: start-up and the catalogue. Its listing, or nullopt (with `why`) when start-up
  /// fails.
  std::optional<Listing> FreshListing(std::string& why);
};

/// The checkpoints every run starts with: 5 (parent 4, absent), 6 and 7, on C: and D:.
const Listing& InitialListing();

/// The header text of a checkpoint of InitialListing().
std::string HeaderOf(const Listed& listed);

/// What a run did.
struct Outcome {
  std::int32_t result = 0;
  std::vector<std::string> fired;              ///< the calls that failed
  std::map<std::string, std::uint64_t> calls;  ///< calls of the operation, per kind
  std::string problem;                         ///< empty when the run lost nothing
};

/// Runs the operation once with `fault` (none: a clean run) and judges it: the result, the
/// error log, and a fresh process's listing.
Outcome RunOnce(const Operation& operation, const std::optional<plat::standin::Fault>& fault);

/// What a run stopped by a power cut did.
struct CrashOutcome {
  bool cut = false;     ///< the power went; false when the operation ended first
  std::string where;    ///< the machine's line naming the call
  std::string problem;  ///< empty when the next process lost nothing
};

/// Runs the operation in a child process whose power goes at the nth call of `kind`, then
/// judges what a fresh process finds: every checkpoint not meant to go, with its header and
/// parent, and no discard or deletion left half done.
CrashOutcome CrashOnce(const Operation& operation, const std::string& kind, std::uint64_t nth);

}  // namespace cfx::sweep
