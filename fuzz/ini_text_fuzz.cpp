// The machine's INI reader (machine.ini, registry.ini, faults.ini and the profiles read through
// it): any text is read, its sections and keys listed, and an edit keeps the rest of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/standin/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool notes : {false, true}) {
    plat::standin::IniText ini(text, notes);
    // A text read and written again without an edit comes back byte for byte.
    if (ini.Text() != text) std::abort();
    for (const std::string& section : ini.Sections()) {
      for (const std::string& key : ini.Keys(section)) (void)ini.Get(section, key);
    }
    ini.Set("fuzz", "key", "value");
    if (ini.Get("fuzz", "key") != "value") std::abort();
    ini.Delete("fuzz", "key");
    ini.DeleteSection("fuzz");
  }
  return 0;
}
