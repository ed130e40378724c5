// Injected failures: a test makes a named call, or the Nth call of a kind, fail once or from
// then on with a given Windows error, or stop the process there as a power cut would. Every
// service of the stand-in asks here first. A machine's own faults.ini adds faults when a process
// opens it, so that other programs and other processes can be given them too.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat::standin {

struct Fault {
  /// The kind of call, by its Windows name: "CreateFile", "ReadFile", "WriteFile",
  /// "DeleteFile", "MoveFile", "CreateDirectory", "RemoveDirectory", "SetFileAttributes",
  /// "FindFirstFile", "GetDiskFreeSpace", "CreateProcess", "WritePrivateProfileString", ...
  /// (docs/machine.md lists them all, with the path each kind is checked with).
  std::string call;
  /// A pattern of the path the call names, without regard to case: `*` any run (across
  /// backslashes too), `?` one character, a final `.*` also matching nothing; empty: any.
  std::string path;
  /// Fail the nth matching call from now (1 = the next); earlier ones go through.
  std::uint64_t nth = 1;
  Error error = err::kAccessDenied;
  /// Fail every matching call from the nth on, not only the nth.
  bool persistent = false;
  /// Instead of failing the nth matching call, end the process there at once, as a power cut
  /// would: no clean-up, no destructor or handler runs, nothing more is written.
  bool powerCut = false;
};

/// The call kinds the machine's services ask about, by their Windows names.
const std::vector<std::string_view>& FaultKinds();

/// The faults of a faults.ini text (docs/machine.md section 11), in the order of their
/// sections; nullopt, with `error` naming the section and key, when one cannot be read.
std::optional<std::vector<Fault>> ParseFaultsFile(std::string_view text, std::string& error);

class Faults {
 public:
  void Add(Fault fault);
  void Clear();
  /// The error to fail a call with, or 0. Counts the call, and it for every fault of its kind
  /// whose path pattern matches; the first such fault due fires (a power cut ends the process
  /// here and never returns).
  Error Check(std::string_view call, std::string_view path = {});
  /// Calls of that kind made so far (counted whether or not they failed).
  std::uint64_t Count(std::string_view call) const;
  /// Calls of any kind made so far (a sweep test learns from it how many calls an operation
  /// makes).
  std::uint64_t TotalCount() const;
  /// The calls that failed so far, as "<kind> <path>", in order (a sweep reports and judges
  /// which call its fault hit).
  std::vector<std::string> Fired() const;

 private:
  struct Armed {
    Fault fault;
    std::uint64_t seen = 0;  // matching calls since it was added
    bool spent = false;
  };
  mutable std::mutex mutex_;
  std::vector<Armed> armed_;
  std::map<std::string, std::uint64_t, std::less<>> counts_;
  std::uint64_t total_ = 0;
  std::vector<std::string> fired_;
};

}  // namespace plat::standin
