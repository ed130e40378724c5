/*
 * Tells the change hook about a Files change before it happens, and tells it again when the change
 * ends. Tell turns the drive letter and host path into a DOS path and records the change. It then
 * passes the hook a HostChangedFile, which opens the host file only when the hook first reads it.
 * Once Tell has reached the hook, the gate's destructor sends AfterChange.
 */
#include "platform/standin/change_gate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/files.h"
#include "platform/standin/dos_attributes.h"
#include "platform/standin/host_fd.h"
#include "platform/standin/machine.h"

namespace plat::standin {

namespace {

// Each '/' becomes '\', so letter 'C' with "docs/a.txt" gives "C:\docs\a.txt".
std::string DosPathOf(char letter, std::string_view relative) {
  std::string path{letter, ':', '\\'};
  for (char c : relative) path += c == '/' ? '\\' : c;
  return path;
}

/// The file of a change as the hook may read it: straight from the host, below the share modes.
/// Opened only when the hook first reads it: most changes (those in the checkpoint folders, of
/// files already saved, renames) need nothing of the file.
class HostChangedFile final : public ChangedFile {
 public:
  HostChangedFile(Machine& machine, const ChangedEntry& entry) : machine_(machine), entry_(entry) {}

  std::uint64_t Size() override {
    struct stat st {};
    const int fd = Fd();
    // Without a readable regular file the size is 0.
    return fd >= 0 && ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }

  Error CopyContent(std::string_view to) override {
    std::unique_ptr<File> out;
    if (Error e = machine_.files().Open(to, access::kWrite, share::kNone,
                                        Disposition::kCreateAlways, attr::kNormal, out)) {
      return e;
    }
    const int fd = Fd();
    // With nothing to read, the target is left created and empty.
    if (fd < 0) return err::kSuccess;
    char buffer[65536];
    // pread keeps its own offset, so a shared descriptor's file pointer never moves.
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ErrorFromErrno(errno);
      if (n == 0) return err::kSuccess;
      std::uint32_t written = 0;
      if (Error e = out->Write(std::string_view(buffer, static_cast<std::size_t>(n)), written)) {
        return e;
      }
      at += n;
    }
  }

 private:
  /// The regular file's descriptor, opened at the first call; -1 when there is none.
  int Fd() {
    // Only one open is tried, even a failed one; later calls reuse the result.
    if (looked_) return fd_;
    looked_ = true;
    fd_ = entry_.fd;
    if (fd_ < 0 && entry_.folderFd >= 0 && !entry_.name.empty()) {
      // O_NOFOLLOW refuses a link in the entry's place, and O_NONBLOCK keeps a FIFO from blocking
      // the open.
      owned_ = UniqueFd(::openat(entry_.folderFd, std::string(entry_.name).c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      fd_ = owned_.valid() ? owned_.get() : -1;
    }
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) fd_ = -1;
    return fd_;
  }

  Machine& machine_;
  // Held by reference: the file lives only inside Tell, within the entry's lifetime.
  const ChangedEntry& entry_;
  bool looked_ = false;
  UniqueFd owned_;
  int fd_ = -1;
};

}  // namespace

Error ChangeGate::Tell(Machine& machine, FileChangeKind kind, char letter,
                       std::string_view relative, const ChangedEntry& entry,
                       std::string_view targetRelative, bool replaces, std::uint32_t attributes) {
  FileChangeHook* hook = GetFileChangeHook();
  // A gate tells at most once; a second Tell on it returns success silently.
  if (hook == nullptr || UnrecordedChanges::Active() || hook_ != nullptr) return err::kSuccess;
  path_ = DosPathOf(letter, relative);
  if (kind == FileChangeKind::kRename) target_ = DosPathOf(letter, targetRelative);
  change_ = FileChange{kind, path_, target_, replaces, attributes};
  HostChangedFile file(machine, entry);
  // Set before BeforeChange, so the destructor sends AfterChange even when the hook refuses.
  machine_ = &machine;
  hook_ = hook;
  return hook->BeforeChange(machine, change_, file);
}

ChangeGate::~ChangeGate() {
  if (hook_ != nullptr) hook_->AfterChange(*machine_, change_);
}

}  // namespace plat::standin
