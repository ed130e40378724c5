/*
 * Creates and writes the library's own files so that each failure is logged with its path and its
 * code is handed back to the caller.
 */
#include "frame/file_creation.h"

#include "cfx.h"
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

std::int32_t WriteFileText(LibraryState& state, plat::File& file, std::string_view path,
                           std::string_view text) {
  std::uint32_t written = 0;
  plat::Error error = file.Write(text, written);
  // A write that reports success but stores fewer bytes, say 100 of 512, becomes the full-disk
  // error, so it is logged and fails like one.
  if (error == plat::err::kSuccess && written != text.size()) error = plat::err::kDiskFull;
  if (error == plat::err::kSuccess) return 0;
  LogError(state, "Unable to write file: ", path, error);
  return CFX_E_WRITE;
}

plat::Error CreateEmptyFile(LibraryState& state, std::string_view path,
                            std::string_view failureMessage) {
  std::unique_ptr<plat::File> file;
  // The handle is dropped on return, and only the creation's error reaches the caller.
  return CreateFileForWriting(state, path, failureMessage, file);
}

}  // namespace cfx
