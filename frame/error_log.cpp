/*
 * Builds the log's path from installPath and rootDir and appends one line per logged failure,
 * opening the file anew for each entry.
 */
#include "frame/error_log.h"

#include <memory>

#include "frame/text_format.h"
#include "platform/files.h"

namespace cfx {

std::string ErrorLogPath(const LibraryState& state) {
  std::string installPath = state.frame.installPath.Get();
  std::string rootDir = state.frame.rootDir.Get();
  if (installPath.empty() || rootDir.empty()) return {};
  // For example, installPath D:\App and rootDir C:\VNTL give D:\VNTL\CPCERR.LOG.
  return installPath.substr(0, 1) + rootDir.substr(1) + "\\CPCERR.LOG";
}

void LogError(LibraryState& state, std::string_view message, std::string_view detail,
              std::uint32_t code) {
  const LogSuppression& suppressed = state.frame.logSuppressed;
  // Suppressed entries return before the first-write flag is consumed, so truncation waits for the
  // first entry that is allowed through.
  if (suppressed.uninstall || suppressed.addedDrives) return;
  std::string path = ErrorLogPath(state);
  if (path.empty()) return;

  // The first attempt of the process truncates, whether or not the open works.
  const bool truncate = state.frame.logFirstWrite.exchange(false);
  plat::Files& files = state.machine.files();
  std::unique_ptr<plat::File> file;
  const auto disposition =
      truncate ? plat::Disposition::kCreateAlways : plat::Disposition::kOpenAlways;
  if (files.Open(path, plat::access::kWrite, plat::share::kRead | plat::share::kWrite, disposition,
                 plat::attr::kNormal, file) != 0) {
    return;
  }
  std::string line = Format("[%x] ", code);
  line.append(message);
  line.append(detail);
  line.append("\r\n");
  std::uint32_t written = 0;
  // Writing starts at the end, after what earlier entries left. A failed seek or write is not
  // reported.
  if (file->Seek(0, plat::SeekOrigin::kEnd, nullptr) == 0) file->Write(line, written);
}

}  // namespace cfx
