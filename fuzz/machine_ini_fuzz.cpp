// machine.ini: any text gives a machine's configuration or an error naming what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/standin/machine_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto config = plat::standin::MachineConfig::Parse(text, error);
  if (!config && error.empty()) std::abort();
  return 0;
}
