// A value of the library state that several threads read and write as a whole (texts such as
// iniPath, small records such as the copy state): readers take a copy, writers replace it, and
// neither ever sees it half-written.
#pragma once

#include <mutex>
#include <utility>

namespace cfx {

/// A value behind its own lock. The lock is held only for the copy or the change itself, never
/// across a wait on the machine, so it cannot hold up the machine's clock.
template <typename T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  /// A copy of the value as it is now.
  T Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }

  /// Replaces the value.
  void Set(T value) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = std::move(value);
  }

  /// Runs `change(value)` under the lock and returns its result: for a read-modify-write that
  /// must not interleave with another writer. `change` must not call into the machine.
  template <typename Change>
  auto Update(Change&& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::forward<Change>(change)(value_);
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace cfx
