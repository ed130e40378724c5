// The error log CPCERR.LOG: one line "[%x] %s" per failure, the code in lower-case hex, the
// message, then directly the detail (usually a path). The first entry of a process truncates
// the file; there are no levels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// The log's path: the install drive's letter, rootDir without its first character, then
/// "\CPCERR.LOG". Empty while installPath or rootDir is (nothing can be logged then).
std::string ErrorLogPath(const LibraryState& state);

/// Appends one entry, unless logging is switched off. The first attempt of the state truncates
/// the file, whether or not it can be opened; an entry that cannot be written is lost.
void LogError(LibraryState& state, std::string_view message, std::string_view detail,
              std::uint32_t code);

/// Switches logging off for its life (uninstall, the added-drives check), then on again.
class LogSuppressionScope {
 public:
  explicit LogSuppressionScope(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
  ~LogSuppressionScope() { flag_ = false; }
  LogSuppressionScope(const LogSuppressionScope&) = delete;
  LogSuppressionScope& operator=(const LogSuppressionScope&) = delete;

 private:
  std::atomic<bool>& flag_;
};

}  // namespace cfx
