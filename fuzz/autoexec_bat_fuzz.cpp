// AUTOEXEC.BAT edited for a restore: the CRESTORE line added at the top, moved there or taken
// out, in any text. The first byte chooses the edit; the file is the rest. Whatever the text,
// the edit gives a documented result and changes nothing but that one line.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cfx.h"
#include "fuzz/fuzz_machine.h"
#include "platform/files.h"
#include "restore/autoexec_bat.h"

namespace {

/// The text without the line that holds the first CRESTORE line (letter case aside): from the
/// line's start, after the nearest line feed before it, through the CRESTORE line's CR LF. Text
/// before the CRESTORE line on its line belongs to it: the edits move and remove it too.
std::string WithoutFirstLine(std::string_view text, std::string_view line) {
  const auto sameLetter = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  const auto match = std::search(text.begin(), text.end(), line.begin(), line.end(), sameLetter);
  if (match == text.end()) return std::string(text);
  const std::size_t at = static_cast<std::size_t>(match - text.begin());
  const std::size_t feed = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
  const std::size_t lineStart = feed == std::string_view::npos ? 0 : feed + 1;
  return std::string(text.substr(0, lineStart)) + std::string(text.substr(at + line.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int32_t add = data[0] % 3;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  tolvane::fuzz::WriteMachineFile("C:\\AUTOEXEC.BAT", text);
  static cfx::LibraryState* const state = [] {
    auto* started = new cfx::LibraryState(tolvane::fuzz::FuzzMachine());
    tolvane::fuzz::StartLibrary(*started);
    return started;
  }();
  const std::int32_t result = cfx::CFX_SetupAutoexecBat(*state, add);
  if (result != 0 && result != CFX_E_OPEN && result != CFX_E_READ && result != CFX_E_WRITE &&
      result != CFX_E_NO_MEMORY) {
    std::abort();
  }
  std::string edited;
  plat::ReadWholeFile(tolvane::fuzz::FuzzMachine().files(), "C:\\AUTOEXEC.BAT", edited);
  constexpr std::string_view kLine =
      "C:\\PROGRA~1\\Tolvane\\CRESTORE C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD\r\n";
  // Adding puts the CRESTORE line (with what stood before it on its line) first, removing takes
  // it out; nothing else changes, and a failed or unknown edit changes nothing.
  const bool same = result != 0 || add == 2 ? edited == text
                    : add == 1 ? WithoutFirstLine(edited, kLine) == WithoutFirstLine(text, kLine)
                               : edited == WithoutFirstLine(text, kLine);
  if (!same) std::abort();
  return 0;
}
