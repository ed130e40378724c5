#include "bootdisk/format_output.h"

#include <array>
#include <memory>
#include <string>

#include "cfx.h"
#include "platform/files.h"

namespace cfx {
namespace {

/// The most characters one read of a line takes; a longer line comes in several pieces.
constexpr std::size_t kPieceSize = 127;

/// The result of one piece of the output: 0 when it says nothing of a failure.
std::int32_t Judge(std::string_view piece) {
  if (piece.find("currently in use") != std::string_view::npos) return CFX_E_DRIVE_IN_USE;
  if (piece.find("terminated.") != std::string_view::npos ||
      piece.find("Aborting") != std::string_view::npos) {
    return CFX_E_FORMAT_ABORTED;
  }
  return 0;
}

/// Cuts a text into the pieces a line read takes, up to and with a line feed or kPieceSize
/// characters, and judges each. (A text read would also take CR LF as a line feed; a phrase
/// never holds either, so where a piece ends around them changes nothing.)
class PieceJudge {
 public:
  /// Takes the next character; the result of the piece it completed, else 0.
  std::int32_t Feed(char c) {
    piece_ += c;
    if (c != '\n' && piece_.size() < kPieceSize) return 0;
    const std::int32_t result = Judge(piece_);
    piece_.clear();
    return result;
  }
  /// At the end of the file: the result of what is left.
  std::int32_t Finish() const { return Judge(piece_); }

 private:
  std::string piece_;
};

}  // namespace

std::int32_t ReadFormatOutput(LibraryState& state, std::string_view path) {
  std::unique_ptr<plat::File> file;
  if (state.machine.files().Open(path, plat::access::kRead, plat::share::kNone,
                                 plat::Disposition::kOpenExisting, plat::attr::kNormal, file)) {
    return CFX_E_FORMAT_OUTPUT;
  }
  PieceJudge judge;
  std::array<char, 4096> buffer{};
  for (;;) {
    std::uint32_t got = 0;
    if (file->Read(buffer, got) != plat::err::kSuccess) return CFX_E_FORMAT_OUTPUT;
    if (got == 0) break;
    for (std::uint32_t i = 0; i < got; ++i) {
      if (const std::int32_t result = judge.Feed(buffer[i])) return result;
    }
  }
  if (const std::int32_t result = judge.Finish()) return result;
  file.reset();
  state.machine.files().DeleteFile(path);
  return 0;
}

}  // namespace cfx
