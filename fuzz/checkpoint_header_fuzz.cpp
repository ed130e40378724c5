// CPC.HDR as the catalogue reads it: any bytes give a date and time and a description of at
// most 79 characters, terminated, or leave the record as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frame/checkpoint_list.h"
#include "fuzz/fuzz_machine.h"
#include "store/checkpoint_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::WriteMachineFile("C:\\VNTL\\CPS\\000007\\CPC.HDR",
                                  std::string_view(reinterpret_cast<const char*>(data), size));
  static cfx::LibraryState* const state = [] {
    auto* started = new cfx::LibraryState(tolvane::fuzz::FuzzMachine());
    tolvane::fuzz::StartLibrary(*started);
    return started;
  }();
  CheckpointRecord record{};
  record.number = 7;
  record.driveSet = 1u << 2;
  std::strcpy(record.description, "unchanged");
  cfx::ReadCheckpointHeader(*state, record, cfx::DriveIndex(2), 7);
  if (std::memchr(record.description, '\0', sizeof record.description) == nullptr) std::abort();
  return 0;
}
