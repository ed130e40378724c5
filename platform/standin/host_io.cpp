#include "platform/standin/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace plat::standin {

namespace {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Opens `name` in `dir` without following a link and without blocking on a pipe; only a
// regular file stays open, in blocking mode again. A file opened for writing must have no
// other name: a hard link planted in its place would lead the writes to another file.
int OpenRegular(int dir, const std::string& name, int flags, mode_t mode) {
  const int fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writing && st.st_nlink > 1) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

bool ReadHostFile(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ReadRegularHostFile(const std::string& path, std::size_t limit, std::string& text,
                         std::string& error) {
  // Without blocking: opening a pipe that no one writes to would wait for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + " cannot be read";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + " is not a regular file";
    return false;
  }
  // The size is checked again while reading: the file may grow meanwhile.
  text.clear();
  char buffer[65536];
  for (;;) {
    if (text.size() > limit) {
      ::close(fd);
      error = path + " is larger than " + std::to_string(limit) + " bytes";
      return false;
    }
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      if (n < 0) error = path + " cannot be read";
      return n == 0;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

bool WriteHostFileAtomic(const std::string& path, std::string_view text) {
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  // A new file of its own: whatever was left or planted under that name goes first.
  ::unlink(temp.c_str());
  int fd = OpenRegular(AT_FDCWD, temp, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

int OpenMachineFile(const std::string& machineFolder, std::string_view relative, int flags,
                    mode_t mode) {
  int dir = ::open(machineFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  std::size_t start = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string_view::npos;
       slash = relative.find('/', start)) {
    const std::string part(relative.substr(start, slash - start));
    start = slash + 1;
    if (part.empty()) continue;
    if ((flags & O_CREAT) != 0) ::mkdirat(dir, part.c_str(), 0755);
    const int next = ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    if (next < 0) return -1;
    dir = next;
  }
  const int fd = OpenRegular(dir, std::string(relative.substr(start)), flags, mode);
  ::close(dir);
  return fd;
}

bool AppendMachineFile(const std::string& machineFolder, std::string_view relative,
                       std::string_view text) {
  int fd = OpenMachineFile(machineFolder, relative, O_WRONLY | O_CREAT | O_APPEND);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  return (::close(fd) == 0) && ok;
}

bool MakeHostFolders(const std::string& path) {
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string part = path.substr(0, pos);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace plat::standin
