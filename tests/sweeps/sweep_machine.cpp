/*
 * Runs one operation for the sweeps against a fresh installed machine and judges what it left.
 * SweepMachine seeds checkpoints 5, 6 and 7 on C: and D:, applies the operation's setUp, and only
 * then creates the library state. Begin then starts the library and runs prepare. RunOnce arms an
 * optional fault, counts each kind of platform call the run makes and enforces the error-log rule,
 * while CrashOnce runs the same steps in a forked child that loses power at one call. Both end in
 * Judge, which reopens the machine as a new process and compares its listing with InitialListing,
 * skipping mayGo.
 */
#include "tests/sweeps/sweep_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "frame/checkpoint_list.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/lifecycle/startup.h"
#include "frame/text_format.h"
#include "platform/standin/desktop.h"
#include "platform/standin/scripted_user.h"

namespace cfx::sweep {

namespace {

std::string_view MachineIniOf(const Operation& operation) {
  return operation.machineIni.empty() ? tolvane::test::kDefaultMachineIni
                                      : std::string_view(operation.machineIni);
}

/// Start-up and the catalogue, without the timer thread: the sweeps count the calls of the
/// operation alone.
bool StartLibrary(LibraryState& state, bool read) {
  // timerStop is set before CFX_Initialize, so the start-up itself already runs without the timer.
  state.monitor.timerStop = true;
  if (CFX_Initialize(state, plat::HWnd::kNone) != 0) return false;
  if (read) CFX_GetCheckpoints(state);
  return true;
}

}  // namespace

const Listing& InitialListing() {
  static const Listing listing = {
      {5, {4, 0x276a70a0u, "Five"}},
      {6, {5, 0x276a70a0u, "Six"}},
      {7, {6, 0x276a70a0u, "Seven"}},
  };
  return listing;
}

std::string HeaderOf(const Listed& listed) {
  // The high and low 16 bits are printed as four hex digits each, then a tab and the description.
  // 0x276a70a0 with "Five" gives "276a 70a0\tFive", the same form the Enumeration setUp writes by
  // hand.
  return Format("%04x %04x\t", listed.dateTime >> 16, listed.dateTime & 0xFFFF) +
         listed.description;
}

SweepMachine::SweepMachine(const Operation& operation) : machine(MachineIniOf(operation)) {
  for (const char drive : {'C', 'D'}) {
    for (const auto& [number, listed] : InitialListing()) {
      // Numbers take six hex digits, so 7 gives C:\VNTL\CPS\000007. Each number gets the same
      // header and parent on both drives.
      WriteCheckpoint(Format("%c:\\VNTL\\CPS\\%06X", drive, static_cast<unsigned>(number)),
                      HeaderOf(listed), listed.parent);
    }
  }
  if (operation.setUp) operation.setUp(*this);
  // The library state is created only after every seeded and setUp file is written.
  state.emplace(machine.machine());
}

SweepMachine::~SweepMachine() {
  // The library state ends before the machine member is destroyed.
  state.reset();
}

void SweepMachine::WriteCheckpoint(std::string_view folder, std::string_view header, int parent) {
  const std::string f(folder);
  machine.WriteFile(f + "\\CPC.HDR", header);
  // A negative parent writes no marker; parent 6 gives 000006.PAR. Every file goes through
  // WriteFile, so each write is noted as a change of its drive.
  if (parent >= 0) machine.WriteFile(f + Format("\\%06X.PAR", static_cast<unsigned>(parent)), "");
  machine.WriteFile(f + "\\00000002.spc", "");
  // A change log of one record and a directory file without records: both sound.
  machine.WriteFile(f + "\\CPC.LOG", std::string("\x01\0\0\0\0", 5));
  machine.WriteFile(f + "\\DIRS\\00000001.DIR", std::string(1, '\0'));
  machine.WriteFile(f + "\\FILES\\DATA.DAT", "data");
}

void SweepMachine::Script(std::string_view lines) {
  std::string error;
  // The cast assumes the machine's ui() is the scripted desktop. A failed Add fails the test and
  // returns from this function.
  auto& desktop = static_cast<plat::standin::Desktop&>(machine->ui());
  ASSERT_TRUE(desktop.scriptedUser().Add(lines, error)) << error;
}

std::optional<Listing> SweepMachine::FreshListing(std::string& why) {
  // The old state is dropped first, so that no library state outlives the machine it was made
  // from.
  state.reset();
  machine.Reopen();
  state.emplace(machine.machine());
  if (!StartLibrary(*state, true)) {
    why = "start-up of a fresh process failed";
    return std::nullopt;
  }
  Listing listing;
  for (CheckpointRecord* r = state->store.list.head(); r != nullptr; r = NextVisible(r)) {
    // Records flagged as removed are left out, so a checkpoint that the fresh start-up dropped
    // counts as gone.
    if ((r->flags & CPTF_REMOVED) != 0) continue;
    listing[r->number] = Listed{r->parentNumber, r->dateTime, r->description};
  }
  return listing;
}

namespace {

/// Start-up, the catalogue and the operation's preparation.
bool Begin(SweepMachine& run, const Operation& operation) {
  if (!StartLibrary(run.lib(), operation.readFirst)) return false;
  if (operation.prepare) operation.prepare(run);
  return true;
}

/// The calls of the user interface: a window or box that cannot be made is no disk failure and
/// has no line of the error log.
bool IsUiCall(std::string_view fired) {
  for (std::string_view kind : {"CreateWindowEx ", "DialogBox ", "CreateDialog ", "MessageBox "}) {
    // Each prefix includes the trailing space, so only the whole call name matches.
    if (fired.substr(0, kind.size()) == kind) return true;
  }
  return false;
}

/// Discards and deletions a process left half done, in a checkpoint root.
std::string HalfDone(SweepMachine& run) {
  std::string found;
  for (const char* root : {"C:\\VNTL\\CPS", "D:\\VNTL\\CPS"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(run.machine.HostPath(root), ec)) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Names are compared upper-cased, and the length test skips a bare ".DIS" or ".DEL". A root
      // that cannot be read lists nothing.
      if (name.size() > 4 && (name.ends_with(".DIS") || name.ends_with(".DEL"))) {
        found += std::string(root) + "\\" + name + " left; ";
      }
    }
  }
  return found;
}

/// The operation's own check, then what a fresh process lists.
std::string Judge(SweepMachine& run, const Operation& operation) {
  std::string problems;
  if (operation.check) {
    // The operation's own check runs before the fresh process, because that process's start-up may
    // finish or change what the operation left on disk.
    const std::string wrong = operation.check(run);
    if (!wrong.empty()) problems += wrong + "; ";
  }
  std::string why;
  const std::optional<Listing> listing = run.FreshListing(why);
  if (!listing) return problems + why + "; ";
  for (const auto& [number, listed] : InitialListing()) {
    // Checkpoints the operation may remove are not checked either way. Every other one must be
    // listed with an equal parent, date and description.
    if (operation.mayGo.count(number) != 0) continue;
    auto found = listing->find(number);
    if (found == listing->end()) {
      problems += Format("checkpoint %d lost; ", number);
    } else if (!(found->second == listed)) {
      problems += Format("checkpoint %d listed with parent %d, header \"%s\"; ", number,
                         found->second.parent, HeaderOf(found->second).c_str());
    }
  }
  // This runs after the fresh start-up, so any .DIS or .DEL folder found now is one that start-up
  // did not finish.
  return problems + HalfDone(run);
}

}  // namespace

Outcome RunOnce(const Operation& operation, const std::optional<plat::standin::Fault>& fault) {
  Outcome outcome;
  SweepMachine run(operation);
  if (!Begin(run, operation)) {
    outcome.problem = "start-up failed before the operation";
    return outcome;
  }
  plat::standin::Faults& faults = run.faults();
  std::map<std::string, std::uint64_t> before;
  for (std::string_view kind : plat::standin::FaultKinds()) {
    // The counters are read after Begin, so calls made by start-up and prepare are not counted.
    // The fault is armed only after this snapshot.
    before[std::string(kind)] = faults.Count(kind);
  }
  const std::string logBefore = run.Log();
  if (fault) faults.Add(*fault);

  outcome.result = operation.run(run);

  outcome.fired = faults.Fired();
  for (const auto& [kind, count] : before) {
    const std::uint64_t made = faults.Count(kind) - count;
    // Kinds the operation never called are left out, so the sweeps try no nth call of them.
    if (made > 0) outcome.calls[kind] = made;
  }
  std::string problems;
  // done is checked only on the clean run, since a failed call may rightly stop the work.
  if (!fault && operation.done) {
    const std::string missing = operation.done(run, outcome.result);
    if (!missing.empty()) problems += "not done: " + missing + "; ";
  }
  const bool logged = run.Log().size() > logBefore.size();
  // A reported failure requires the error log to have grown. The exceptions are a first failed
  // call that wrote CPCERR.LOG itself, or a UI call.
  if (!outcome.fired.empty() && operation.failed(outcome.result) && !logged &&
      outcome.fired.front().find("CPCERR.LOG") == std::string::npos &&
      !IsUiCall(outcome.fired.front())) {
    problems += Format("result %d without a line in CPCERR.LOG; ", outcome.result);
  }
  outcome.problem = problems + Judge(run, operation);
  return outcome;
}

CrashOutcome CrashOnce(const Operation& operation, const std::string& kind, std::uint64_t nth) {
  CrashOutcome outcome;
  SweepMachine run(operation);
  // The child process opens the machine as a process of its own would.
  run.state.reset();
  // The parent lets go of the state and the machine before fork, so the child starts from a closed
  // machine, as a new process would.
  run.machine.Close();
  const std::string trace = run.machine.folder() + "/power-cut.txt";
  // Flushing first keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    outcome.problem = "cannot start the process to stop";
    return outcome;
  }
  if (child == 0) {
    const int fd = ::open(trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child's stderr goes to power-cut.txt; its first line becomes where.
    if (fd >= 0) ::dup2(fd, STDERR_FILENO);
    run.machine.Reopen();
    run.state.emplace(run.machine.machine());
    // _exit leaves at once, without running destructors in the child; status 3 marks a failed
    // start-up.
    if (!Begin(run, operation)) ::_exit(3);
    plat::standin::Fault cut{kind, "", nth, plat::err::kAccessDenied, false};
    cut.powerCut = true;
    run.faults().Add(cut);
    operation.run(run);
    ::_exit(0);  // the operation ended before its nth call of that kind
  }
  int status = 0;
  // The wait is retried while it is interrupted by a signal.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::getline(std::ifstream(trace), outcome.where);
  // A power cut is recognised by the child dying from SIGKILL. A clean exit with 0 means the
  // operation finished before the nth call, and any other ending is reported as a problem.
  outcome.cut = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!outcome.cut && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    outcome.problem = Format("the process ended with status %d; ", status);
  }
  // Judge runs in the parent; its FreshListing reopens the machine the child left behind.
  outcome.problem += Judge(run, operation);
  return outcome;
}

}  // namespace cfx::sweep
