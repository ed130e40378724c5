// The stand-in engine's persistent state, kept in <machine>/engine.ini so that it survives the
// process as the real engine's does:
//
//   [engine]
//   drives=0000000C   monitored drive mask, hexadecimal; FFFFFFFF: engine not usable
//   checkpoint=7      number of the checkpoint being recorded, 0 to FFFFFF
//   refuse=0          the next N checkpoint calls fail
//   used_C=3145728    optional: bytes the current checkpoint uses on C:
//   fill=1            optional: a new checkpoint's folder gets used_X bytes of data
//
// A state that cannot be read (a drive mask or a number missing, not a number, or out of
// range) is an engine that is not usable, as a missing file is; the engine then writes
// nothing over it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace plat {
class Machine;
}

namespace krc32 {

inline constexpr std::uint32_t kNotUsable = 0xFFFFFFFF;
/// The last checkpoint number: a checkpoint's folder is named by six hexadecimal digits.
inline constexpr std::int32_t kLastCheckpoint = 0xFFFFFF;

struct EngineState {
  std::uint32_t drives = kNotUsable;
  std::int32_t checkpoint = 0;
  std::uint32_t refuse = 0;
  std::array<std::optional<std::int64_t>, 26> used{};  ///< bytes per drive, when set
  /// engine.ini holds a state that cannot be read: not usable, and not to be written over.
  bool malformed = false;
  bool fill = false;  ///< starting a checkpoint puts its `used` bytes into its folders
};

/// Reads engine.ini; a machine without one, or with one that cannot be read, has an engine
/// that is not usable. Tells the machine which drives' changes are to be recorded.
EngineState LoadEngineState(plat::Machine& machine);
/// The same, without telling the machine anything.
EngineState ReadEngineState(plat::Machine& machine);
/// Writes the changed keys back, keeping everything else in the file.
bool SaveEngineState(plat::Machine& machine, const EngineState& state);

}  // namespace krc32
