#include "frame/file_creation.h"

#include "frame/error_log.h"

namespace cfx {

plat::Error CreateFileForWriting(LibraryState& state, std::string_view path,
                                 std::string_view failureMessage,
                                 std::unique_ptr<plat::File>& file) {
  const plat::Error error =
      state.machine.files().Open(path, plat::access::kWrite, plat::share::kNone,
                                 plat::Disposition::kCreateAlways, plat::attr::kNormal, file);
  if (error != plat::err::kSuccess) LogError(state, failureMessage, path, error);
  return error;
}

plat::Error CreateEmptyFile(LibraryState& state, std::string_view path,
                            std::string_view failureMessage) {
  std::unique_ptr<plat::File> file;
  return CreateFileForWriting(state, path, failureMessage, file);
}

}  // namespace cfx
