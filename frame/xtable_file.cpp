/*
 * Writes the engine's table, fetched with CPC_GetXTable, to CCXTABLE.BIN in the install folder. A
 * failure is logged, not returned, so a caller cannot tell whether the file was written.
 */
#include "frame/xtable_file.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/krc32.h"
#include "frame/error_log.h"
#include "platform/files.h"

namespace cfx {

void WriteXTableFile(LibraryState& state) {
  // The buffer is zero-filled, so any bytes the engine leaves unset are written as zeros.
  std::array<char, kXTableSize> table{};
  CPC_GetXTable(table.data());

  const std::string path = state.frame.installPath.Get() + "\\CCXTABLE.BIN";
  std::unique_ptr<plat::File> file;
  if (plat::Error error =
          state.machine.files().Open(path, plat::access::kWrite, plat::share::kNone,
                                     plat::Disposition::kCreateAlways, plat::attr::kNormal, file)) {
    LogError(state, "Error creating xtable file", path, error);
    return;
  }
  std::uint32_t written = 0;
  plat::Error error = file->Write(std::string_view(table.data(), table.size()), written);
  // A short write without an error code means the disk filled up.
  if (error == 0 && written != table.size()) error = plat::err::kDiskFull;
  if (error != 0) LogError(state, "Error writing xtable file", path, error);
}

}  // namespace cfx
