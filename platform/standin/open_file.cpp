/*
 * Wraps one host descriptor as a machine file and serves the DOS-style read, write, seek, truncate
 * and size calls on it. Every call first asks the machine's fault injector whether to fail, by
 * call name and DOS path. Reads also need read access and a ready drive. Write and SetEndOfFile
 * both pass through BeforeChange, which checks write access and a writable drive, tells a watched
 * drive's change hook through a ChangeGate kept on the caller's stack until the host call ends,
 * and sets the stored archive bit once per handle. A change that succeeds is then noted in
 * DriveChanges under the drive letter.
 */
#include "platform/standin/open_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/standin/dos_attributes.h"
#include "platform/standin/drive_changes.h"
#include "platform/standin/drive_state.h"
#include "platform/standin/machine.h"

namespace plat::standin {

namespace {
// Returned when a seek would land before the start of the file, so lseek is never asked to go
// there.
constexpr Error kNegativeSeek = 131;  // ERROR_NEGATIVE_SEEK
}  // namespace

OpenFile::OpenFile(Machine& machine, DriveChanges& changes, UniqueFd fd, std::string dosPath,
                   std::string hostPath, std::uint32_t access)
    : machine_(machine),
      changes_(changes),
      fd_(std::move(fd)),
      dosPath_(std::move(dosPath)),
      hostPath_(std::move(hostPath)),
      access_(access) {}

// Loops because ::read may return fewer bytes than asked, and stops at end of file (n == 0). A
// result below the buffer size therefore means the end was reached. An error after some bytes were
// read returns with got still 0.
Error OpenFile::Read(std::span<char> buffer, std::uint32_t& got) {
  got = 0;
  if (Error e = machine_.faults().Check("ReadFile", dosPath_)) return e;
  if ((access_ & access::kRead) == 0) return err::kAccessDenied;
  if (Error e = CheckDriveReady(ReadDriveState(machine_, dosPath_[0]))) return e;
  // The count is reported in 32 bits, so one call reads at most UINT32_MAX bytes.
  std::size_t want = std::min<std::size_t>(buffer.size(), UINT32_MAX);
  std::size_t total = 0;
  while (total < want) {
    ssize_t n = ::read(fd_.get(), buffer.data() + total, want - total);
    // A call interrupted by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  got = static_cast<std::uint32_t>(total);
  return err::kSuccess;
}

// dosPath_[0] is taken as the drive letter throughout, so dosPath_ must not be empty.
Error OpenFile::BeforeChange(ChangeGate& gate, FileChangeKind kind) {
  if ((access_ & access::kWrite) == 0) return err::kAccessDenied;
  if (Error e = CheckDriveWritable(ReadDriveState(machine_, dosPath_[0]))) return e;
  if (ChangeGate::Watches(changes_, dosPath_[0])) {
    // The host path is the drive folder, a slash, then the path below it.
    const std::size_t drive = machine_.DriveFolder(dosPath_[0]).size() + 1;
    // For example, folder "/m/C" (size 4) and host path "/m/C/DOS/A.TXT" give drive 5 and relative
    // "DOS/A.TXT". A host path no longer than that gives an empty relative path.
    const std::string_view relative =
        hostPath_.size() > drive ? std::string_view(hostPath_).substr(drive) : std::string_view();
    if (Error e = gate.Tell(machine_, kind, dosPath_[0], relative, ChangedEntry(fd_.get())))
      return e;
  }
  // Set on the first change that passes the checks, even if the change then fails. When the stored
  // attributes cannot be read, nothing is written and the flag still stays set.
  if (!archiveSet_) {
    archiveSet_ = true;
    auto stored = ReadStoredAttributes(hostPath_, true);
    if (stored && (*stored & attr::kArchive) == 0) {
      WriteStoredAttributes(hostPath_, *stored | attr::kArchive, true);
    }
  }
  return err::kSuccess;
}

Error OpenFile::Write(std::string_view data, std::uint32_t& written) {
  written = 0;
  if (Error e = machine_.faults().Check("WriteFile", dosPath_)) return e;
  ChangeGate gate;
  if (Error e = BeforeChange(gate, FileChangeKind::kWrite)) return e;
  // Clipping keeps total within the 32-bit written count.
  data = data.substr(0, std::min<std::size_t>(data.size(), UINT32_MAX));  // a DWORD count
  std::size_t total = 0;
  Error result = err::kSuccess;
  // After a partial write followed by an error, the bytes already written are still reported and
  // the change is still noted.
  while (total < data.size()) {
    ssize_t n = ::write(fd_.get(), data.data() + total, data.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = ErrorFromErrno(errno);
      break;
    }
    total += static_cast<std::size_t>(n);
  }
  written = static_cast<std::uint32_t>(total);
  // Only a write that moved at least one byte counts as a drive change.
  if (total > 0) changes_.Note(dosPath_[0]);
  return result;
}

Error OpenFile::Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position) {
  if (Error e = machine_.faults().Check("SetFilePointer", dosPath_)) return e;
  if (origin != SeekOrigin::kBegin && origin != SeekOrigin::kCurrent &&
      origin != SeekOrigin::kEnd) {
    return err::kInvalidParameter;
  }
  int whence = origin == SeekOrigin::kBegin     ? SEEK_SET
               : origin == SeekOrigin::kCurrent ? SEEK_CUR
                                                : SEEK_END;
  // For a relative origin, the base (current position or file size) is found first, so that a
  // negative result is caught before lseek.
  off_t base = 0;
  if (whence != SEEK_SET) {
    struct stat st {};
    base = whence == SEEK_CUR ? ::lseek(fd_.get(), 0, SEEK_CUR)
                              : (::fstat(fd_.get(), &st) == 0 ? st.st_size : -1);
    if (base < 0) return ErrorFromErrno(errno);
  }
  // With position 10, offset -11 gives 11 > 10 and is refused, while -10 lands on 0. INT64_MIN is
  // refused first because negating it overflows. From the beginning the base is 0, so every
  // negative offset is refused.
  if (offset < 0 && (offset == INT64_MIN || -offset > base)) return kNegativeSeek;
  off_t result = ::lseek(fd_.get(), static_cast<off_t>(offset), whence);
  if (result < 0) return ErrorFromErrno(errno);
  if (position != nullptr) *position = static_cast<std::uint64_t>(result);
  return err::kSuccess;
}

Error OpenFile::SetEndOfFile() {
  if (Error e = machine_.faults().Check("SetEndOfFile", dosPath_)) return e;
  ChangeGate gate;
  if (Error e = BeforeChange(gate, FileChangeKind::kTruncate)) return e;
  // Cuts the file at the current position, or extends it there; the position itself is unchanged.
  off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(fd_.get(), at) != 0) return ErrorFromErrno(errno);
  changes_.Note(dosPath_[0]);
  return err::kSuccess;
}

Error OpenFile::GetSize(std::uint64_t& size) {
  size = 0;
  if (Error e = machine_.faults().Check("GetFileSize", dosPath_)) return e;
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) return ErrorFromErrno(errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return err::kSuccess;
}

}  // namespace plat::standin
