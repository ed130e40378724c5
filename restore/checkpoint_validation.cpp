#include "restore/checkpoint_validation.h"

#include <bit>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drives/drive_index.h"
#include "frame/error_log.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"
#include "restore/check_progress.h"
#include "restore/checkpoint_records.h"
#include "restore/transition_list.h"
#include "store/checkpoint_paths.h"

namespace cfx {
namespace {

constexpr std::int32_t kBadLogRecord = -2;
constexpr std::int32_t kBadDirFile = -5;
constexpr std::int32_t kUnreadable = -1;
constexpr std::int32_t kCannotOpen = 1;

/// The text line of the check dialog.
constexpr std::size_t kTextSize = 300;

/// A file read whole into one buffer.
struct WholeFile {
  enum class Outcome { kRead, kNotOpened, kNoBuffer, kReadFailed };
  Outcome outcome = Outcome::kNotOpened;
  std::unique_ptr<char[]> data;
  std::uint64_t size = 0;  ///< the file's size
  std::uint64_t got = 0;   ///< the bytes that arrived
  std::span<const char> bytes() const { return {data.get(), static_cast<std::size_t>(got)}; }
};

/// Opens `path` for reading, other readers and writers allowed, and reads it whole into a buffer
/// of its size. Reading stops early at the end of the file.
WholeFile ReadWholeFile(LibraryState& state, const std::string& path) {
  WholeFile file;
  std::unique_ptr<plat::File> handle;
  if (state.machine.files().Open(
          path, plat::access::kRead, plat::share::kRead | plat::share::kWrite,
          plat::Disposition::kOpenExisting, plat::attr::kNormal, handle) != plat::err::kSuccess) {
    return file;
  }
  // A file the size of which cannot be had gets no buffer; nor does one beyond 32-bit sizes.
  if (handle->GetSize(file.size) != plat::err::kSuccess || file.size > UINT32_MAX) {
    file.outcome = WholeFile::Outcome::kNoBuffer;
    return file;
  }
  file.data.reset(new (std::nothrow) char[file.size == 0 ? 1 : file.size]);
  if (!file.data) {
    file.outcome = WholeFile::Outcome::kNoBuffer;
    return file;
  }
  file.outcome = WholeFile::Outcome::kRead;
  while (file.got < file.size) {
    std::uint32_t got = 0;
    const std::span<char> rest(file.data.get() + file.got,
                               static_cast<std::size_t>(file.size - file.got));
    if (handle->Read(rest, got) != plat::err::kSuccess) {
      file.outcome = WholeFile::Outcome::kReadFailed;
      break;
    }
    if (got == 0) break;
    file.got += got;
  }
  return file;
}

std::string LogOffset(const char* what, std::uint64_t offset) {
  return Format("Error at offset %lld in %s file ", static_cast<long long>(offset), what);
}

/// Validates one directory file.
std::int32_t ValidateDirFile(LibraryState& state, const std::string& path) {
  const WholeFile file = ReadWholeFile(state, path);
  switch (file.outcome) {
    case WholeFile::Outcome::kNotOpened:
      return kCannotOpen;
    case WholeFile::Outcome::kNoBuffer:
      return kUnreadable;
    case WholeFile::Outcome::kReadFailed:
    case WholeFile::Outcome::kRead:
      break;
  }
  std::int32_t code = 0;
  std::uint64_t offset = 0;
  if (file.outcome == WholeFile::Outcome::kReadFailed || file.got != file.size) {
    code = kUnreadable;
    offset = file.got;
  } else if (offset = DirRecordsEnd(file.bytes()); offset != file.size) {
    code = kBadDirFile;
  }
  if (code != 0) LogError(state, LogOffset("dir", offset), path, static_cast<std::uint32_t>(code));
  return code;
}

}  // namespace

std::int32_t ValidateCheckpointLog(LibraryState& state, char letter, std::int32_t number) {
  const std::string folder = CheckpointFolder(state, DriveIndex(letter), number);
  if (folder.empty()) return 0;
  const std::string path = folder + "\\CPC.LOG";
  const WholeFile file = ReadWholeFile(state, path);
  if (file.outcome != WholeFile::Outcome::kRead) return 0;
  const std::optional<std::uint64_t> bad = FindBadLogRecord(file.bytes());
  if (!bad) return 0;
  LogError(state, LogOffset("log", *bad), path, static_cast<std::uint32_t>(kBadLogRecord));
  return kBadLogRecord;
}

std::int32_t ValidateDirFiles(LibraryState& state, char letter, std::int32_t number) {
  const std::string folder = CheckpointFolder(state, DriveIndex(letter), number);
  if (folder.empty()) return 0;
  const std::string dirs = folder + "\\DIRS\\";
  std::vector<plat::FindData> found;
  if (state.machine.files().Find(dirs + "*.DIR", found) != plat::err::kSuccess) return 0;
  for (const plat::FindData& entry : found) {
    if ((entry.attributes & plat::attr::kDirectory) != 0) continue;
    if (const std::int32_t result = ValidateDirFile(state, dirs + entry.name)) return result;
  }
  return 0;
}

std::int32_t ValidateCheckpoints(LibraryState& state, plat::HWnd dialog, std::int32_t target) {
  plat::Ui& ui = state.machine.ui();
  ui.SendDlgItemMessage(dialog, check_dialog::kBar, plat::pbm::kSetPos, 0, 0);
  const std::uint32_t drives = state.frame.monitoredDrives.load() & kLetterDrives;
  const std::vector<CFX_Transition> steps =
      MakeTransitionList(state, state.frame.currentCheckpoint.load(), target);
  const std::uint64_t total =
      std::uint64_t{static_cast<std::uint32_t>(std::popcount(drives))} * steps.size();
  SetCheckSubRange(state, 0, 100);
  const std::string product(kProductName);
  std::uint64_t done = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!HasDrive(drives, drive)) continue;
    const char letter = DriveLetter(drive);
    if (const plat::HWnd progress = state.store.progressDialog.load();
        progress != plat::HWnd::kNone) {
      ui.SetDlgItemText(progress, check_dialog::kText,
                        FormatString(60, kTextSize, product.c_str(), letter));
    }
    for (const CFX_Transition& step : steps) {
      if (const std::int32_t result = ValidateCheckpointLog(state, letter, step.toCheckpoint)) {
        return result;
      }
      if (const std::int32_t result = ValidateDirFiles(state, letter, step.toCheckpoint)) {
        return result;
      }
      ++done;
      if (ReportCheckProgress(state, static_cast<std::int32_t>(done * 100 / total))) return -1;
    }
  }
  return 0;
}

}  // namespace cfx
