/*
 * Writes and reads the text header of a checkpoint folder. WriteCheckpointHeader stamps the local
 * time as DOS date and time, four hex digits each, followed by a TAB and the description.
 * ReadCheckpointHeader opens the header under the folder name the record has on that drive and
 * reads up to kHeaderReadLimit bytes. ParseCheckpointHeader then fills dateTime and description,
 * but only when the text contains a TAB.
 */
#include "store/checkpoint_header.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/file_creation.h"
#include "frame/text_format.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace cfx {
namespace {

/// The machine's local time now as a DOS date and time; both 0 outside the DOS years.
void DosDateTimeNow(LibraryState& state, std::uint16_t& date, std::uint16_t& time) {
  // Zeroed first, so a failed clock conversion leaves both at 0 and the header is written as "0000
  // 0000".
  date = 0;
  time = 0;
  plat::FileTime local = 0;
  if (plat::SystemTimeToFileTime(state.machine.clock().GetLocalTime(), local)) {
    plat::FileTimeToDosDateTime(local, date, time);
  }
}

/// Takes the date, time and description out of a header's text; without a TAB, nothing.
void ParseCheckpointHeader(std::string_view text, CheckpointRecord& record) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return;
  // Copied into a std::string so sscanf gets a terminated string. A stamp that does not parse
  // leaves date or time at 0. For "276a 70a0", dateTime becomes 0x276a70a0.
  const std::string stamp(text.substr(0, tab));
  unsigned int date = 0;
  unsigned int time = 0;
  std::sscanf(stamp.c_str(), "%04x %04x", &date, &time);
  record.dateTime = date << 16 | time;
  // Cut to CFX_DESCRIPTION_SIZE - 1 characters and copied into a zero-filled array, which leaves
  // room for the terminator.
  const std::string_view description = text.substr(tab + 1).substr(0, CFX_DESCRIPTION_SIZE - 1);
  std::fill(std::begin(record.description), std::end(record.description), '\0');
  std::memcpy(record.description, description.data(), description.size());
}

}  // namespace

std::int32_t WriteCheckpointHeader(LibraryState& state, std::string_view path,
                                   std::string_view description) {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  DosDateTimeNow(state, date, time);
  const std::string text =
      Format("%04x %04x\t", static_cast<unsigned>(date), static_cast<unsigned>(time)) +
      std::string(description);

  std::unique_ptr<plat::File> file;
  if (CreateFileForWriting(state, path, "Unable to create file: ", file) != 0) return CFX_E_CREATE;
  return WriteFileText(state, *file, path, text);
}

void ReadCheckpointHeader(LibraryState& state, CheckpointRecord& record, DriveIndex drive,
                          std::int32_t number) {
  if (!drive.HasLetter()) return;
  const std::string path =
      CheckpointHeaderPath(state, drive, number, ListedFolderState(record, drive));
  std::unique_ptr<plat::File> file;
  if (const plat::Error error =
          state.machine.files().Open(path, plat::access::kRead, plat::share::kNone,
                                     plat::Disposition::kOpenExisting, plat::attr::kNormal, file)) {
    LogError(state, "Can't open file ", path, error);
    return;
  }
  std::array<char, kHeaderReadLimit> buffer{};
  std::size_t length = 0;
  // Reads repeat until the buffer is full or a read returns 0 bytes. A read error drops what was
  // already read; the empty text then has no TAB, so both fields keep their values.
  while (length < buffer.size()) {
    std::uint32_t got = 0;
    if (const plat::Error error = file->Read(std::span<char>(buffer).subspan(length), got)) {
      LogError(state, "Error reading file ", path, error);
      length = 0;
      break;
    }
    if (got == 0) break;
    length += got;
  }
  // Closed before parsing, since parsing needs only the buffer.
  file.reset();
  ParseCheckpointHeader(std::string_view(buffer.data(), length), record);
}

}  // namespace cfx
