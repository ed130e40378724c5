#include "frame/first_boot.h"

#include <string>

#include "frame/config_store.h"

namespace cfx {

std::int32_t CFX_FirstBoot(LibraryState& state) {
  char cached = state.frame.firstBootCache.load();
  if (cached == '\0') {
    const std::string answer = ReadIniString(state, "firstBoot", "N", 2);
    if (!answer.empty()) {
      // Threads that ask at once agree on the answer of the first one to store it.
      char expected = '\0';
      if (state.frame.firstBootCache.compare_exchange_strong(expected, answer[0])) {
        if (answer[0] == 'Y') CFX_WriteIniString(state, kIniSection, "firstBoot", "N");
        cached = answer[0];
      } else {
        cached = expected;
      }
    }
  }
  return cached == 'Y' ? 1 : 0;
}

}  // namespace cfx
