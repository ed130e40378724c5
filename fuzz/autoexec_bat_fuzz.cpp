// AUTOEXEC.BAT edited for a restore: the CRESTORE line added at the top, moved there or taken
// out, in any text. The first byte chooses the edit; the file is the rest. Whatever the text,
// the edit gives a documented result and changes nothing but that one line.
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

/// The text with every line equal to `line` (without regard to case) taken out.
std::string WithoutLine(std::string_view text, std::string_view line) {
  std::string rest;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    end = end == std::string_view::npos ? text.size() : end + 2;
    const std::string_view current = text.substr(start, end - start);
    bool same = current.size() == line.size();
    for (std::size_t i = 0; same && i < line.size(); ++i) {
      same = std::tolower(static_cast<unsigned char>(current[i])) ==
             std::tolower(static_cast<unsigned char>(line[i]));
    }
    if (!same) rest += current;
    start = end;
  }
  return rest;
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
  if (WithoutLine(edited, kLine) != WithoutLine(text, kLine)) std::abort();
  return 0;
}
