// faults.ini: any text gives its faults or an error naming the section and the key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/standin/faults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto faults = plat::standin::ParseFaultsFile(text, error);
  if (!faults && error.empty()) std::abort();
  if (faults) {
    for (const auto& fault : *faults) {
      if (fault.call.empty() || fault.nth == 0) std::abort();
    }
  }
  return 0;
}
