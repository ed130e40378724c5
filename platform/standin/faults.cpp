/*
 * Parses faults.ini into Fault records and arms them, so that a checked call can fail with a
 * chosen Windows error or end the process as a power cut. Callers pass each call's kind and path
 * to Check. Check counts the call, advances every armed fault of that kind whose path pattern
 * matches, and returns the error of the first fault to reach its nth match. Faults without `every`
 * then stop firing. Counts, armed faults and the log of fired calls share one mutex.
 */
#include "platform/standin/faults.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>

#include "platform/standin/dos_wildcard.h"
#include "platform/standin/ini_text.h"

namespace plat::standin {

namespace {

/// Ends the process at once. The line on standard error tells a person (and a sweep) where
/// the power went; nothing else of the process runs after it.
[[noreturn]] void CutPower(std::string_view call, std::string_view path) {
  std::string line = "machine: power cut at ";
  line += call;
  if (!path.empty()) {
    line += ' ';
    line += path;
  }
  line += '\n';
  // Written straight to the descriptor, so the line is out before the kill and no buffer is left
  // to flush.
  ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  (void)written;
  ::kill(::getpid(), SIGKILL);
  ::_exit(128 + SIGKILL);
}

template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text, a value out of range for T, or trailing characters all give nullopt: "12x" and ""
  // are refused, and "12" gives 12.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsKnownKind(std::string_view call) {
  for (std::string_view kind : FaultKinds()) {
    if (kind == call) return true;
  }
  return false;
}

}  // namespace

const std::vector<std::string_view>& FaultKinds() {
  static const std::vector<std::string_view> kinds = {
      // Files and their handles.
      "CreateFile", "ReadFile", "WriteFile", "SetFilePointer", "SetEndOfFile", "GetFileSize",
      "FindFirstFile", "DeleteFile", "MoveFile", "MoveFileEx", "CopyFile", "CreateDirectory",
      "RemoveDirectory", "GetFileAttributes", "SetFileAttributes", "GetShortPathName",
      "GetTempFileName",
      // Volumes and the system.
      "GetDriveType", "GetVolumeInformation", "GetDiskFreeSpace", "GetDiskFreeSpaceEx",
      "GetProcAddress", "GetLogicalDrives", "GetVersionEx", "GetWindowsDirectory", "GetTempPath",
      "DeviceIoControl", "ExitWindowsEx",
      // Profiles and the registry.
      "WritePrivateProfileString", "RegOpenKeyEx", "RegCreateKeyEx", "RegQueryValueEx",
      "RegSetValueEx", "RegFlushKey",
      // Threads, mutexes and processes.
      "CreateThread", "CreateMutex", "CreateProcess",
      // The user interface.
      "CreateWindowEx", "DialogBox", "CreateDialog", "MessageBox", "SetTimer"};
  return kinds;
}

std::optional<std::vector<Fault>> ParseFaultsFile(std::string_view text, std::string& error) {
  const IniText ini(text, true);
  std::vector<Fault> faults;
  std::vector<std::string> seen;
  for (const std::string& section : ini.Sections()) {
    const std::string where = "faults.ini: [" + section + "]";
    const std::string_view name = TrimBlanks(section);
    // The section must be "fault", or start with "fault " in any case: "Fault read" passes, while
    // "faults" fails.
    if (name.size() < 5 || !EqualsNoCase(name.substr(0, 5), "fault") ||
        (name.size() > 5 && name[5] != ' ')) {
      error = where + " is not a fault (sections are [fault] or [fault <name>])";
      return std::nullopt;
    }
    // Names are compared without regard to case, so [fault A] and [FAULT a] clash.
    for (const std::string& other : seen) {
      if (EqualsNoCase(other, name)) {
        error = where + " comes twice (each fault needs a name of its own)";
        return std::nullopt;
      }
    }
    seen.emplace_back(name);
    Fault fault;
    bool hasCall = false;
    for (const std::string& key : ini.Keys(section)) {
      // A missing value is taken as empty, which every key except path then refuses.
      const std::string value = ini.Get(section, key).value_or("");
      auto bad = [&](std::string_view why) {
        error = where + " " + key + "=" + value + " " + std::string(why);
        return std::nullopt;
      };
      auto flag = [&](bool& out) {
        // Only exactly "0" or "1" is accepted.
        if (value != "0" && value != "1") return false;
        out = value == "1";
        return true;
      };
      if (EqualsNoCase(key, "call")) {
        if (!IsKnownKind(value)) return bad("is not a call kind of the machine");
        fault.call = value;
        hasCall = true;
      } else if (EqualsNoCase(key, "path")) {
        fault.path = value;
      } else if (EqualsNoCase(key, "nth")) {
        auto nth = ParseDecimal<std::uint64_t>(value);
        // Counts from 1, so 0 is refused here as well as text that is not a number.
        if (!nth || *nth == 0) return bad("is not a valid value (1 for the first matching call)");
        fault.nth = *nth;
      } else if (EqualsNoCase(key, "error")) {
        auto code = ParseDecimal<std::uint32_t>(value);
        if (!code || *code == 0) return bad("is not a valid value (a Windows error, decimal)");
        fault.error = *code;
      } else if (EqualsNoCase(key, "every")) {
        if (!flag(fault.persistent)) return bad("is not a valid value (0 or 1)");
      } else if (EqualsNoCase(key, "power_cut")) {
        if (!flag(fault.powerCut)) return bad("is not a valid value (0 or 1)");
      } else {
        return bad("is not a key of a fault (call, path, nth, error, every, power_cut)");
      }
    }
    // A fault must name its call; path, nth, error and the two flags may be left out.
    if (!hasCall) {
      error = where + " names no call (call=<kind>)";
      return std::nullopt;
    }
    faults.push_back(std::move(fault));
  }
  return faults;
}

void Faults::Add(Fault fault) {
  std::lock_guard guard(mutex_);
  // An nth of 0 is taken as 1, meaning the first matching call.
  if (fault.nth == 0) fault.nth = 1;
  armed_.push_back({std::move(fault)});
}

void Faults::Clear() {
  std::lock_guard guard(mutex_);
  armed_.clear();
}

Error Faults::Check(std::string_view call, std::string_view path) {
  std::lock_guard guard(mutex_);
  // Every checked call is counted, whether or not any fault is armed, for Count and TotalCount.
  ++total_;
  auto it = counts_.find(call);
  if (it == counts_.end()) it = counts_.emplace(std::string(call), 0).first;
  ++it->second;
  Error result = err::kSuccess;
  for (Armed& armed : armed_) {
    // Kinds are compared exactly, with case. An empty path pattern matches every path.
    if (armed.spent || armed.fault.call != call) continue;
    if (!armed.fault.path.empty() && !MatchesPathPattern(armed.fault.path, path)) continue;
    ++armed.seen;
    // With nth=3, the first two matching calls pass and the third fails. With every=1, each later
    // matching call fails too, since `seen` stays at or above nth.
    if (armed.seen < armed.fault.nth) continue;
    // A power cut ends the process here, before any error is returned or logged.
    if (armed.fault.powerCut) CutPower(call, path);
    if (!armed.fault.persistent) armed.spent = true;
    // The first fault that fires decides; the others still count the call.
    if (result == err::kSuccess) result = armed.fault.error;
  }
  // Each failed call is logged as "<call> <path>" for Fired.
  if (result != err::kSuccess) {
    std::string fired(call);
    fired += ' ';
    fired += path;
    fired_.push_back(std::move(fired));
  }
  return result;
}

std::uint64_t Faults::Count(std::string_view call) const {
  std::lock_guard guard(mutex_);
  auto it = counts_.find(call);
  // A kind that was never checked counts 0.
  return it == counts_.end() ? 0 : it->second;
}

std::uint64_t Faults::TotalCount() const {
  std::lock_guard guard(mutex_);
  return total_;
}

std::vector<std::string> Faults::Fired() const {
  std::lock_guard guard(mutex_);
  // Returns a copy, so the caller can read it without the lock.
  return fired_;
}

}  // namespace plat::standin
