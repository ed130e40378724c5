// The scripted user's script: every line is read as a line of actions or refused with an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/standin/scripted_user.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string error;
    const auto line = plat::standin::ParseScriptLine(text.substr(start, end - start), error);
    if (!line && error.empty()) std::abort();
    start = end + 1;
  }
  return 0;
}
