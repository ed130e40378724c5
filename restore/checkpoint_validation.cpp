/*
 * Checks the checkpoints a restore will pass through by streaming their files through the record
 * walks. ValidateCheckpoints goes over every monitored drive and every transition step, running
 * ValidateCheckpointLog and then ValidateDirFiles on the checkpoint each step leads to. Both build
 * the folder from the drive letter and read each file with ReadThrough, which pushes it through
 * one fixed buffer into a walk a piece at a time. The first non-zero code stops everything and is
 * returned, and damaged files are logged with an offset. Progress is reported after each step, and
 * a report asking to stop returns -1.
 */
#include "restore/checkpoint_validation.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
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

namespace cfx {
namespace {

// Codes returned to the callers and also written to the error log together with a file offset.
constexpr std::int32_t kBadLogRecord = -2;
constexpr std::int32_t kBadDirFile = -5;
constexpr std::int32_t kUnreadable = -1;
constexpr std::int32_t kCannotOpen = 1;

constexpr std::size_t kTextSize = 300;

/// The buffer a file is read through, a piece at a time, and walked as it arrives.
constexpr std::size_t kPieceSize = 256 * 1024;

/// How reading a file through a walk went. kNoBuffer: no buffer, or no size, could be had.
enum class ReadOutcome { kRead, kNotOpened, kNoBuffer, kReadFailed };

// Size and got travel with the outcome, so that a read cut short (got below size) can be told
// apart from records that end badly.
struct FileRead {
  ReadOutcome outcome = ReadOutcome::kNotOpened;
  std::uint64_t size = 0;  ///< the file's size when it was opened
  std::uint64_t got = 0;   ///< the bytes that arrived
};

/// Opens `path` for reading, other readers and writers allowed, and hands its bytes, up to the
/// size it had when opened, to `walk` piece by piece until the end, a failed read, or `walk`
/// returning false.
template <typename Walk>
FileRead ReadThrough(LibraryState& state, const std::string& path, Walk&& walk) {
  FileRead read;
  std::unique_ptr<plat::File> file;
  if (state.machine.files().Open(
          path, plat::access::kRead, plat::share::kRead | plat::share::kWrite,
          plat::Disposition::kOpenExisting, plat::attr::kNormal, file) != plat::err::kSuccess) {
    return read;
  }
  // With nothrow, a failed allocation gives null and becomes kNoBuffer instead of an exception.
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPieceSize]);
  if (!buffer || file->GetSize(read.size) != plat::err::kSuccess) {
    read.outcome = ReadOutcome::kNoBuffer;
    return read;
  }
  read.outcome = ReadOutcome::kRead;
  // Bytes past the size taken at open are never read, so a file that grows during the walk is
  // checked only up to that size.
  while (read.got < read.size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, read.size - read.got));
    std::uint32_t got = 0;
    if (file->Read({buffer.get(), want}, got) != plat::err::kSuccess) {
      read.outcome = ReadOutcome::kReadFailed;
      break;
    }
    // A zero-byte read before the size is reached stops with outcome kRead and got below size,
    // which ValidateDirFile reports as unreadable.
    if (got == 0) break;
    read.got += got;
    // A walk returning false stops reading early while the outcome stays kRead.
    if (!walk(std::span<const char>(buffer.get(), got))) break;
  }
  return read;
}

/// The live folder of checkpoint `number` on the drive with `letter`; empty for no drive letter.
std::string CheckpointFolderOfLetter(LibraryState& state, char letter, std::int32_t number) {
  // An empty folder means there is no drive for the letter, and both callers then return 0.
  const std::optional<DriveIndex> drive = DriveIndex::OfLetter(letter);
  return drive ? CheckpointFolder(state, *drive, number) : std::string();
}

std::string LogOffset(const char* what, std::uint64_t offset) {
  return Format("Error at offset %lld in %s file ", static_cast<long long>(offset), what);
}

/// Validates one directory file.
std::int32_t ValidateDirFile(LibraryState& state, const std::string& path) {
  DirFileWalk walk;
  // The directory walk never refuses a piece, so every piece of the file is read.
  const FileRead read = ReadThrough(state, path, [&walk](std::span<const char> piece) {
    walk.Feed(piece);
    return true;
  });
  if (read.outcome == ReadOutcome::kNotOpened) return kCannotOpen;
  if (read.outcome == ReadOutcome::kNoBuffer) return kUnreadable;
  std::int32_t code = 0;
  std::uint64_t offset = 0;
  // A failed or short read is logged at the bytes that arrived; a read failing after one full
  // 262144-byte piece logs offset 262144.
  if (read.outcome == ReadOutcome::kReadFailed || read.got != read.size) {
    code = kUnreadable;
    offset = read.got;
  } else if (offset = walk.End(); offset != read.size) {
    code = kBadDirFile;
  }
  if (code != 0) LogError(state, LogOffset("dir", offset), path, static_cast<std::uint32_t>(code));
  return code;
}

}  // namespace

std::int32_t ValidateCheckpointLog(LibraryState& state, char letter, std::int32_t number) {
  const std::string folder = CheckpointFolderOfLetter(state, letter, number);
  if (folder.empty()) return 0;
  const std::string path = folder + "\\CPC.LOG";
  ChangeLogWalk walk;
  const FileRead read =
      ReadThrough(state, path, [&walk](std::span<const char> piece) { return walk.Feed(piece); });
  // A log that cannot be read counts as sound.
  if (read.outcome != ReadOutcome::kRead || !walk.badRecord()) return 0;
  // Only a record of an unknown type gets here, and the walk's offset for it goes into the entry.
  LogError(state, LogOffset("log", *walk.badRecord()), path,
           static_cast<std::uint32_t>(kBadLogRecord));
  return kBadLogRecord;
}

std::int32_t ValidateDirFiles(LibraryState& state, char letter, std::int32_t number) {
  const std::string folder = CheckpointFolderOfLetter(state, letter, number);
  if (folder.empty()) return 0;
  const std::string dirs = folder + "\\DIRS\\";
  std::vector<plat::FindData> found;
  // A search that does not succeed ends with 0, the same as a sound folder.
  if (state.machine.files().Find(dirs + "*.DIR", found) != plat::err::kSuccess) return 0;
  for (const plat::FindData& entry : found) {
    // Entries with the directory attribute are passed over even when the pattern matches them.
    if ((entry.attributes & plat::attr::kDirectory) != 0) continue;
    if (const std::int32_t result = ValidateDirFile(state, dirs + entry.name)) return result;
  }
  return 0;
}

std::int32_t ValidateCheckpoints(LibraryState& state, plat::HWnd dialog, std::int32_t target) {
  plat::Ui& ui = state.machine.ui();
  ui.SendDlgItemMessage(dialog, check_dialog::kBar, plat::pbm::kSetPos, 0, 0);
  const DriveSet drives = DriveSet(state.frame.monitoredDrives.load()).Letters();
  const std::vector<CFX_Transition> steps =
      MakeTransitionList(state, state.frame.currentCheckpoint.load(), target);
  // With 3 drives and 4 steps the total is 12, so after the fifth step the bar stands at 5 * 100 /
  // 12 = 41.
  const std::uint64_t total =
      std::uint64_t{static_cast<std::uint32_t>(drives.size())} * steps.size();
  // The validation gets the bar's whole range, unlike the per-drive shares of the disk check.
  SetCheckSubRange(state, 0, 100);
  const std::string product(kProductName);
  std::uint64_t done = 0;
  for (const DriveIndex drive : drives) {
    const char letter = drive.letter();
    // The text is set only while a progress dialog is recorded, and Cancel clears that record.
    if (const plat::HWnd progress = state.store.progressDialog.load();
        progress != plat::HWnd::kNone) {
      ui.SetDlgItemText(
          progress, check_dialog::kText,
          FormatString(StringId::kValidatingDrive, kTextSize, product.c_str(), letter));
    }
    for (const CFX_Transition& step : steps) {
      if (const std::int32_t result = ValidateCheckpointLog(state, letter, step.toCheckpoint)) {
        return result;
      }
      if (const std::int32_t result = ValidateDirFiles(state, letter, step.toCheckpoint)) {
        return result;
      }
      ++done;
      // A true return from the progress report ends the validation with -1.
      if (ReportCheckProgress(state, static_cast<std::int32_t>(done * 100 / total))) return -1;
    }
  }
  return 0;
}

}  // namespace cfx
