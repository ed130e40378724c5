#include "engine/engine_state.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/standin/companions.h"

namespace krc32 {

namespace {

template <typename T>
std::optional<T> ParseNumber(const std::optional<std::string>& text, int base) {
  if (!text || text->empty()) return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value, base);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

std::string UsedKey(int drive) {
  return std::string("used_") + static_cast<char>('A' + drive);
}

}  // namespace

EngineState LoadEngineState(plat::Machine& machine) {
  plat::standin::IniText ini = plat::standin::ReadMachineFile(machine, "engine.ini");
  EngineState state;
  state.drives = ParseNumber<std::uint32_t>(ini.Get("engine", "drives"), 16).value_or(kNotUsable);
  state.checkpoint = ParseNumber<std::int32_t>(ini.Get("engine", "checkpoint"), 10).value_or(0);
  state.refuse = ParseNumber<std::uint32_t>(ini.Get("engine", "refuse"), 10).value_or(0);
  for (int d = 0; d < 26; ++d) {
    state.used[static_cast<std::size_t>(d)] =
        ParseNumber<std::int64_t>(ini.Get("engine", UsedKey(d)), 10);
  }
  return state;
}

bool SaveEngineState(plat::Machine& machine, const EngineState& state) {
  plat::standin::IniText ini = plat::standin::ReadMachineFile(machine, "engine.ini");
  char drives[16];
  std::snprintf(drives, sizeof drives, "%08X", state.drives);
  ini.Set("engine", "drives", drives);
  ini.Set("engine", "checkpoint", std::to_string(state.checkpoint));
  ini.Set("engine", "refuse", std::to_string(state.refuse));
  return plat::standin::WriteMachineFile(machine, "engine.ini", ini);
}

}  // namespace krc32
