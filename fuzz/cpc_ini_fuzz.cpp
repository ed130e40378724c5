// cpc.ini as the library reads it: start-up (keep days, the drives to clean, the install
// drive), the limits of every drive, the schedule's days and times, the excluded directories
// and the preferences, from any text in the file.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "drives/drive_limits.h"
#include "frame/preferences.h"
#include "fuzz/fuzz_machine.h"
#include "monitor/excluded_directories.h"
#include "monitor/schedule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::WriteMachineFile("C:\\Program Files\\Tolvane\\cpc.ini",
                                  std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Start-up is slow (it runs programs and writes cpc.ini): a fresh one only for the keys it
  // reads itself, the readers of the other values on one started state.
  static cfx::LibraryState* const started = [] {
    auto* state = new cfx::LibraryState(tolvane::fuzz::FuzzMachine());
    tolvane::fuzz::StartLibrary(*state);
    return state;
  }();
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("keepdays") != std::string::npos ||
      lower.find("cleandrives") != std::string::npos ||
      lower.find("installdrive") != std::string::npos) {
    cfx::LibraryState fresh(tolvane::fuzz::FuzzMachine());
    tolvane::fuzz::StartLibrary(fresh);
  }
  cfx::LibraryState& state = *started;
  cfx::FreeExcludeDirs(state);
  cfx::LoadSchedule(state);
  cfx::ReadDriveLimits(state);
  for (int drive = 0; drive < 26; ++drive) {
    CFX_DriveLimits limits{};
    cfx::CFX_GetDriveLimits(state, drive, limits);
  }
  (void)cfx::CFX_GetSchedule(state);
  if (const CFX_ExcludeDirs* dirs = cfx::CFX_GetExcludeDirs(state)) {
    // One zero-terminated directory after another, ended by an empty one, inside the block.
    if (dirs->length == 0 || dirs->length > dirs->capacity) std::abort();
    if (dirs->data[dirs->length - 1] != '\0') std::abort();
    std::size_t at = 0;
    while (dirs->data[at] != '\0') at += std::strlen(dirs->data + at) + 1;
    if (at + 1 != dirs->length) std::abort();
  }
  (void)cfx::CFX_GetKeepDays(state);
  (void)cfx::CFX_GetDiscardWarning(state);
  (void)cfx::CFX_GetLastViewDrive(state);
  (void)cfx::CFX_GetShowDetails(state);
  return 0;
}
