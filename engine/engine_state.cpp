/*
 * Reads and writes the engine's state in the machine file engine.ini. ReadEngineState keeps the
 * last text read, its stamp and its parsed state in one process-wide cache under a mutex, and
 * parses again only when the machine or the text differs. LoadEngineState adds telling the machine
 * which drives to watch. SaveEngineState reads the file again and sets only drives, checkpoint and
 * refuse, so the used_X and fill keys stay as the file has them.
 */
#include "engine/engine_state.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/standin/companions.h"

namespace krc32 {

namespace {

constexpr std::string_view kEngineFile = "engine.ini";

template <typename T>
std::optional<T> ParseNumber(const std::optional<std::string>& text, int base) {
  // A missing or empty value, or one with any character left over, gives nullopt: base 16 turns
  // "0000000C" into 12, while "0x0C" and "12 " both fail.
  if (!text || text->empty()) return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value, base);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

/// The bits of drives A: to Z:.
constexpr std::uint32_t kDriveBits = 0x03FFFFFF;

std::string UsedKey(int drive) {
  // Drive 2 gives "used_C".
  return std::string("used_") + static_cast<char>('A' + drive);
}

EngineState ParseEngineState(const plat::standin::IniText& ini) {
  EngineState state;
  const std::optional<std::string> drivesText = ini.Get("engine", "drives");
  const std::optional<std::string> numberText = ini.Get("engine", "checkpoint");
  // With both keys absent the state keeps its defaults: not usable, but not malformed, so a later
  // save may create the keys.
  if (!drivesText && !numberText) return state;
  const auto drives = ParseNumber<std::uint32_t>(drivesText, 16);
  const auto number = ParseNumber<std::int32_t>(numberText, 10);
  // The mask must be FFFFFFFF exactly or use only bits 0 to 25, so 04000000 is malformed; the
  // number must lie in 0 to 0xFFFFFF.
  if (!drives || (*drives != kNotUsable && (*drives & ~kDriveBits) != 0) || !number ||
      *number < 0 || *number > kLastCheckpoint) {
    state.malformed = true;
    return state;
  }
  state.drives = *drives;
  state.checkpoint = *number;
  // Unlike drives and checkpoint, a missing or unreadable refuse or fill counts as 0 without
  // marking the state malformed; any nonzero fill turns filling on.
  state.refuse = ParseNumber<std::uint32_t>(ini.Get("engine", "refuse"), 10).value_or(0);
  state.fill = ParseNumber<std::uint32_t>(ini.Get("engine", "fill"), 10).value_or(0) != 0;
  for (int d = 0; d < 26; ++d) {
    state.used[static_cast<std::size_t>(d)] =
        ParseNumber<std::int64_t>(ini.Get("engine", UsedKey(d)), 10);
  }
  return state;
}

/// What was last read of engine.ini, for the machine with serial `machine`: kept while the
/// file's stamp stays the same, and parsed again only when its text changed.
struct ReadEngineFile {
  std::uint64_t machine = 0;
  std::optional<plat::standin::MachineFileStamp> stamp;
  std::string text;
  EngineState state;
};

std::mutex lastReadMutex;
ReadEngineFile lastRead;

/// The recorder hears of the changes on the drives the engine monitors, and only of those.
EngineState Published(plat::Machine& machine, EngineState state) {
  plat::standin::WatchDrives(machine, state.drives == kNotUsable ? 0 : state.drives);
  return state;
}

}  // namespace

EngineState LoadEngineState(plat::Machine& machine) {
  return Published(machine, ReadEngineState(machine));
}

EngineState ReadEngineState(plat::Machine& machine) {
  const std::uint64_t serial = plat::standin::MachineSerial(machine);
  const auto stamp = plat::standin::StampMachineFile(machine, kEngineFile);
  {
    std::lock_guard<std::mutex> lock(lastReadMutex);
    // Only a stamp that could be taken can match; without one the file is read and compared on
    // every call.
    if (stamp && lastRead.machine == serial && lastRead.stamp == stamp) return lastRead.state;
  }
  const plat::standin::IniText ini = plat::standin::ReadMachineFile(machine, kEngineFile);
  std::string text = ini.Text();
  std::lock_guard<std::mutex> lock(lastReadMutex);
  // The mutex was released while reading, so another thread may have stored newer text; comparing
  // the text itself decides whether to parse again.
  if (lastRead.machine != serial || lastRead.text != text) {
    lastRead.state = ParseEngineState(ini);
    lastRead.text = std::move(text);
    lastRead.machine = serial;
  }
  // The stamp taken before the reading: a change made meanwhile leaves a newer one.
  lastRead.stamp = stamp;
  return lastRead.state;
}

bool SaveEngineState(plat::Machine& machine, const EngineState& state) {
  plat::standin::IniText ini = plat::standin::ReadMachineFile(machine, kEngineFile);
  char drives[16];
  // Eight uppercase hex digits, so 12 becomes "0000000C", which ParseNumber reads back with base
  // 16.
  std::snprintf(drives, sizeof drives, "%08X", state.drives);
  ini.Set("engine", "drives", drives);
  ini.Set("engine", "checkpoint", std::to_string(state.checkpoint));
  ini.Set("engine", "refuse", std::to_string(state.refuse));
  return plat::standin::WriteMachineFile(machine, kEngineFile, ini);
}

}  // namespace krc32
