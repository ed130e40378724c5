#include "platform/standin/faults.h"

#include "platform/standin/dos_wildcard.h"

namespace plat::standin {

void Faults::Add(Fault fault) {
  std::lock_guard guard(mutex_);
  if (fault.nth == 0) fault.nth = 1;
  armed_.push_back({std::move(fault)});
}

void Faults::Clear() {
  std::lock_guard guard(mutex_);
  armed_.clear();
}

Error Faults::Check(std::string_view call, std::string_view path) {
  std::lock_guard guard(mutex_);
  ++total_;
  auto it = counts_.find(call);
  if (it == counts_.end()) it = counts_.emplace(std::string(call), 0).first;
  ++it->second;
  Error result = err::kSuccess;
  for (Armed& armed : armed_) {
    if (armed.spent || armed.fault.call != call) continue;
    if (!armed.fault.path.empty() && !MatchesPathPattern(armed.fault.path, path)) continue;
    ++armed.seen;
    if (armed.seen < armed.fault.nth) continue;
    if (!armed.fault.persistent) armed.spent = true;
    // The first fault that fires decides; the others still count the call.
    if (result == err::kSuccess) result = armed.fault.error;
  }
  return result;
}

std::uint64_t Faults::Count(std::string_view call) const {
  std::lock_guard guard(mutex_);
  auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

std::uint64_t Faults::TotalCount() const {
  std::lock_guard guard(mutex_);
  return total_;
}

}  // namespace plat::standin
