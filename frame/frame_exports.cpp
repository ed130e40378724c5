// The library frame's exports: thin wrappers that run the internal functions of the same name
// on the process's library state.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cfx.h"
#include "frame/config_store.h"
#include "frame/export_guard.h"
#include "frame/install_path.h"
#include "frame/process_state.h"

namespace {

std::optional<std::string_view> Optional(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string_view(text);
}

}  // namespace

extern "C" {

int32_t CFX_CALL CFX_WriteIniString(const char* section, const char* key, const char* value) {
  return cfx::GuardExport<int32_t>(-1, [&] {
    return cfx::CFX_WriteIniString(cfx::ProcessState(), Optional(section), Optional(key),
                                   Optional(value));
  });
}

void CFX_CALL CFX_CpcIniChanged(void) {
  cfx::GuardExport([] { cfx::CFX_CpcIniChanged(cfx::ProcessState()); });
}

int32_t CFX_CALL CFX_SetInstallPath(char* buffer, int32_t size) {
  return cfx::GuardExport<int32_t>(CFX_E_NO_MEMORY, [&] {
    std::string path;
    const std::size_t capacity = buffer == nullptr || size <= 0 ? 0 : static_cast<std::size_t>(size);
    std::int32_t result = cfx::CFX_SetInstallPath(cfx::ProcessState(), path, capacity);
    if (result == 0 && capacity > 0) std::memcpy(buffer, path.c_str(), path.size() + 1);
    return result;
  });
}

}  // extern "C"
