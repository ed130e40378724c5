// The stand-in checkpoint engine. Its state lives in engine.ini (engine_state.h); every call
// re-reads it, so that the processes of one machine see one engine. Calls that change
// something are also recorded in log/engine.log, for tests and people.
#include "engine/krc32.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/checkpoint_data.h"
#include "engine/engine_state.h"
#include "engine/product_paths.h"
#include "engine/recorder.h"
#include "platform/machine.h"
#include "platform/standin/companions.h"

namespace krc32 {

namespace {

// Without a current machine each exported call returns its failure or empty value at once.
plat::Machine* CurrentEngineMachine() {
  return plat::HasCurrentMachine() ? &plat::CurrentMachine() : nullptr;
}

// Holds the engine for one read-modify-write of engine.ini, against the other threads of this
// process and against other processes of the machine: the machine lock "engine", waited for.
// held() is false when it could not be taken (the machine closed meanwhile): the call fails.
class EngineLock {
 public:
  // lock_ stays null when the wait does not get the lock.
  explicit EngineLock(plat::Machine& machine) {
    plat::standin::WaitForMachineLock(machine, "engine", lock_);
  }
  bool held() const { return lock_ != nullptr; }

 private:
  std::unique_ptr<plat::MachineLock> lock_;
};

void Record(plat::Machine& machine, const std::string& line) {
  plat::standin::AppendMachineLog(machine, "engine.log", line);
}

std::string Hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// The drive set the library recorded in cpc.ini, when it holds one.
std::optional<std::uint32_t> RecordedDrives(plat::Machine& machine) {
  auto ini = CpcIniPath(machine);
  if (!ini) return std::nullopt;
  // The value is read as hex of up to 64 characters; anything unparsable means no recorded set.
  std::string text = machine.profiles().GetPrivateProfileString("CPC", "drives", "", 64, *ini);
  std::uint32_t drives = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), drives, 16);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Only bits A to Z survive, so "FFFFFFFF" becomes 03FFFFFF and cpc.ini can never make the engine
  // not usable.
  return drives & 0x03FFFFFF;
}

std::int64_t MeasureFolder(plat::Files& files, const std::string& folder) {
  std::vector<plat::FindData> entries;
  // A folder that cannot be listed counts as 0 bytes, and subfolders are added recursively.
  if (files.Find(folder + "\\*.*", entries) != 0) return 0;
  std::int64_t bytes = 0;
  for (const auto& e : entries) {
    if (e.name == "." || e.name == "..") continue;
    if (e.attributes & plat::attr::kDirectory) {
      bytes += MeasureFolder(files, folder + "\\" + e.name);
    } else {
      bytes += static_cast<std::int64_t>(e.size);
    }
  }
  return bytes;
}

// The space the engine reports for the checkpoint it has just started, put into its folders.
void FillStartedCheckpoint(plat::Machine& machine, const EngineState& state) {
  for (int d = 0; d < 26; ++d) {
    const auto& used = state.used[static_cast<std::size_t>(d)];
    // Only drives that are monitored and have a used_X value get data.
    if ((state.drives >> d & 1) == 0 || !used) continue;
    if (auto folder = CheckpointFolder(machine, d, state.checkpoint)) {
      WriteSavedData(machine.files(), *folder, *used);
    }
  }
}

int32_t TakeCheckpoint(const char* call) {
  auto* machine = CurrentEngineMachine();
  if (machine == nullptr) return 1;
  EngineLock lock(*machine);
  if (!lock.held()) return 1;
  EngineState state = LoadEngineState(*machine);
  // A malformed file also parses with drives FFFFFFFF, so it fails here.
  if (state.drives == kNotUsable) return 1;
  // refuse=2 makes two calls fail, saving 1 and then 0; the third call proceeds.
  if (state.refuse > 0) {
    --state.refuse;
    SaveEngineState(*machine, state);
    Record(*machine, std::string(call) + " refused");
    return 1;
  }
  const std::uint32_t oldDrives = state.drives;
  const std::int32_t closed = state.checkpoint;
  const std::uint32_t newDrives = RecordedDrives(*machine).value_or(oldDrives);
  // An empty old or new drive set restarts numbering at 1 and skips the last-number check;
  // otherwise 7 becomes 8.
  const bool restart = oldDrives == 0 || newDrives == 0;
  if (!restart && closed >= kLastCheckpoint) {
    // No folder could be named after the next number.
    Record(*machine, std::string(call) + " refused: " + std::to_string(closed) +
                         " is the last checkpoint number");
    return 1;
  }
  for (int d = 0; d < 26; ++d) {
    // Checkpoint 0 has no recording to close; each other drive that was monitored is closed only
    // if its folder exists.
    if ((oldDrives >> d & 1) == 0 || closed <= 0) continue;
    if (auto folder = CheckpointFolder(*machine, d, closed)) {
      if (plat::PathExists(machine->files(), *folder)) CloseRecording(*machine, d, *folder);
    }
  }
  state.drives = newDrives;
  state.checkpoint = restart ? 1 : closed + 1;
  // When the save fails the call returns 1 and neither fills folders nor writes to engine.log.
  if (!SaveEngineState(*machine, state)) return 1;
  if (state.fill) FillStartedCheckpoint(*machine, state);
  // For example "CPC_CheckPoint 7 -> 8 drives 0000000C".
  Record(*machine, std::string(call) + " " + std::to_string(closed) + " -> " +
                       std::to_string(state.checkpoint) + " drives " + Hex8(newDrives));
  return 0;
}

}  // namespace

}  // namespace krc32

using namespace krc32;

extern "C" {

uint32_t CPC_GetCheckPointDrives(void) {
  auto* machine = CurrentEngineMachine();
  if (machine == nullptr) return kNotUsable;
  return LoadEngineState(*machine).drives;
}

int32_t CPC_GetCheckPointN(void) {
  auto* machine = CurrentEngineMachine();
  if (machine == nullptr) return 0;
  return LoadEngineState(*machine).checkpoint;
}

int32_t CPC_GetXTable(void* buffer) {
  if (buffer != nullptr) std::memset(buffer, 0, 1024);
  return 0;
}

int32_t CPC_CheckPoint(void) {
  return TakeCheckpoint("CPC_CheckPoint");
}

int32_t CPC_CheckPoint_Now(void) {
  return TakeCheckpoint("CPC_CheckPoint_Now");
}

int32_t CPC_SetCheckPointDrives(uint32_t drives) {
  auto* machine = CurrentEngineMachine();
  if (machine == nullptr) return 1;
  EngineLock lock(*machine);
  if (!lock.held()) return 1;
  EngineState state = LoadEngineState(*machine);
  // A missing file is not malformed, so the call creates it with these drives and checkpoint 0.
  if (state.malformed) return 1;
  state.drives = drives;
  Record(*machine, "CPC_SetCheckPointDrives " + Hex8(drives));
  return SaveEngineState(*machine, state) ? 0 : 1;
}

int32_t CPC_DisableDrive(int32_t drive) {
  auto* machine = CurrentEngineMachine();
  if (machine == nullptr || drive < 0 || drive > 25) return 1;
  EngineLock lock(*machine);
  if (!lock.held()) return 1;
  EngineState state = LoadEngineState(*machine);
  if (state.malformed) return 1;
  // Drive 2 turns 0000000C into 00000008; an engine that is not usable stays FFFFFFFF.
  if (state.drives != kNotUsable) state.drives &= ~(1u << drive);
  Record(*machine, "CPC_DisableDrive " + std::string(1, static_cast<char>('A' + drive)));
  return SaveEngineState(*machine, state) ? 0 : 1;
}

int32_t CPC_GetDiskSpaceUsed(int32_t drive) {
  auto* machine = CurrentEngineMachine();
  if (machine == nullptr || drive < 0 || drive > 25) return 0;
  EngineState state = LoadEngineState(*machine);
  std::int64_t bytes = 0;
  // A used_X value from engine.ini takes precedence; otherwise the current checkpoint's folder on
  // the drive is measured.
  if (auto used = state.used[static_cast<std::size_t>(drive)]) {
    bytes = *used;
  } else if (auto folder = CheckpointFolder(*machine, drive, state.checkpoint)) {
    bytes = MeasureFolder(machine->files(), *folder);
  }
  // Only the low 32 bits are kept, so 3221225472 bytes (0xC0000000) comes back as -1073741824.
  return static_cast<int32_t>(static_cast<std::uint32_t>(bytes));
}

int32_t CPC_Identify(void) {
  // These three calls only log their name and always report 0.
  if (auto* machine = CurrentEngineMachine()) Record(*machine, "CPC_Identify");
  return 0;
}

int32_t CPC_Hide(void) {
  if (auto* machine = CurrentEngineMachine()) Record(*machine, "CPC_Hide");
  return 0;
}

int32_t CPC_CleanUpSegFiles(void) {
  if (auto* machine = CurrentEngineMachine()) Record(*machine, "CPC_CleanUpSegFiles");
  return 0;
}

}  // extern "C"
