// CPC.LOG as the engine reads it back before recording (another process's records, or a log a
// power cut left half written): the records it decodes end where the restore validation says the
// sound part ends, never past the data, and encode back to what decodes the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checkpoint_data.h"
#include "restore/checkpoint_records.h"

namespace {

bool Same(const krc32::LogRecord& a, const krc32::LogRecord& b) {
  return a.kind == b.kind && a.section == b.section && a.attributes == b.attributes &&
         a.copy == b.copy && a.size == b.size && a.replaced == b.replaced && a.name == b.name &&
         a.second == b.second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input lets the address sanitizer see any read past it.
  const std::vector<char> bytes(data, data + size);
  const std::string_view log(bytes.data(), bytes.size());
  std::vector<krc32::LogRecord> records;
  std::size_t used = 0;
  const bool sound = krc32::DecodeRecords(log, records, used);
  if (used > size) std::abort();
  const auto bad = cfx::FindBadLogRecord(std::span<const char>(bytes));
  if (sound == bad.has_value()) std::abort();
  if (bad && *bad != used) std::abort();

  std::string encoded;
  for (const krc32::LogRecord& record : records) encoded += krc32::EncodeRecord(record);
  std::vector<krc32::LogRecord> again;
  std::size_t usedAgain = 0;
  if (!krc32::DecodeRecords(encoded, again, usedAgain) || usedAgain != encoded.size() ||
      again.size() != records.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!Same(again[i], records[i])) std::abort();
  }
  return 0;
}
