#include "platform/standin/faults.h"

namespace plat::standin {

void Faults::Add(Fault fault) {
  std::lock_guard guard(mutex_);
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
  (void)path;
  return err::kSuccess;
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
