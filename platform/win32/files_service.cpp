// Files and folders through the system's own calls: its paths, 8.3 aliases, share modes and
// error codes are the real ones.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/files.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

// Owns the handle and closes it when destroyed; copies are deleted, so the handle is never closed
// twice.
class Win32File final : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { ::CloseHandle(handle_); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  // got is zeroed first, so a failed read reports no bytes; a read at the end of the file succeeds
  // with got 0.
  Error Read(std::span<char> buffer, std::uint32_t& got) override {
    DWORD read = 0;
    got = 0;
    if (!::ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      return LastError();
    }
    got = read;
    return err::kSuccess;
  }

  // written is zeroed first, so a failed write reports no bytes.
  Error Write(std::string_view data, std::uint32_t& written) override {
    DWORD wrote = 0;
    written = 0;
    if (!::WriteFile(handle_, data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr)) {
      return LastError();
    }
    written = wrote;
    return err::kSuccess;
  }

  Error Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position) override {
    // SetFilePointer (Windows 95 has no SetFilePointerEx): the high half goes by pointer, and
    // a low half of all ones is only a failure when the last error says so.
    LONG high = static_cast<LONG>(static_cast<std::uint64_t>(offset) >> 32);
    ::SetLastError(NO_ERROR);
    // The SeekOrigin value goes to the system unchanged as its move method. An offset of
    // 0x100000010 travels as high 1 and low 0x10.
    DWORD low = ::SetFilePointer(handle_, static_cast<LONG>(offset & 0xFFFFFFFF), &high,
                                 static_cast<DWORD>(origin));
    if (low == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR) return LastError();
    // After the call, high holds the high half of the new position; a null position skips the
    // report.
    if (position != nullptr) {
      *position = static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32 | low;
    }
    return err::kSuccess;
  }

  // Cuts or extends the file at the current position, so a Seek normally comes first.
  Error SetEndOfFile() override { return ::SetEndOfFile(handle_) ? err::kSuccess : LastError(); }

  Error GetSize(std::uint64_t& size) override {
    DWORD high = 0;
    ::SetLastError(NO_ERROR);
    // The same check as in Seek: a size such as 0x1FFFFFFFF has a low half of all ones and is
    // still valid.
    DWORD low = ::GetFileSize(handle_, &high);
    if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) return LastError();
    size = std::uint64_t{high} << 32 | low;
    return err::kSuccess;
  }

 private:
  HANDLE handle_;
};

FileTime ToFileTime(const FILETIME& time) {
  return FileTime{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

// Each byte goes through unsigned char, since passing a negative char from a high-bit byte to
// toupper is undefined.
std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsDotEntry(const std::string& name) {
  return name == "." || name == "..";
}

/// The order the interface promises: `.` and `..` first, then without regard to case (then by
/// the name itself), whatever order the file system lists its entries in.
void SortByName(std::vector<FindData>& found) {
  // Each upper-cased key is made once and paired with its entry's index, so the sort never folds
  // case again and moves only small pairs.
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) keys.emplace_back(UpperCase(found[i].name), i);
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    const std::string& nameA = found[a.second].name;
    const std::string& nameB = found[b.second].name;
    // A dot entry comes before any other. Two dot entries fall through to the name comparison,
    // which puts "." before "..".
    if (IsDotEntry(nameA) != IsDotEntry(nameB)) return IsDotEntry(nameA);
    // Ties in case fall back to the exact bytes, so "A" (0x41) comes before "a" (0x61) and the
    // order does not depend on the listing.
    return a.first != b.first ? a.first < b.first : nameA < nameB;
  });
  std::vector<FindData> sorted;
  sorted.reserve(found.size());
  // Entries are moved out in key order, which leaves found holding moved-from entries until it is
  // replaced on the next line.
  for (const auto& key : keys) sorted.push_back(std::move(found[key.second]));
  found = std::move(sorted);
}

class Win32Files final : public Files {
 public:
  Error Open(std::string_view path, std::uint32_t desiredAccess, std::uint32_t shareMode,
             Disposition disposition, std::uint32_t attributes,
             std::unique_ptr<File>& file) override {
    // Access, share mode and attributes go to the system as given; the disposition's value is the
    // creation disposition. On failure, file keeps whatever it held.
    HANDLE handle = ::CreateFileA(std::string(path).c_str(), desiredAccess, shareMode, nullptr,
                                  static_cast<DWORD>(disposition), attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file = std::make_unique<Win32File>(handle);
    return err::kSuccess;
  }

  Error Find(std::string_view pattern, std::vector<FindData>& entries) override {
    entries.clear();
    WIN32_FIND_DATAA data;
    HANDLE search = ::FindFirstFileA(std::string(pattern).c_str(), &data);
    // When nothing matches, the system's error is returned and entries stays empty.
    if (search == INVALID_HANDLE_VALUE) return LastError();
    do {
      FindData entry;
      entry.attributes = data.dwFileAttributes;
      entry.size = std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
      entry.lastWriteTime = ToFileTime(data.ftLastWriteTime);
      entry.name = data.cFileName;
      entry.shortName = data.cAlternateFileName;
      entries.push_back(std::move(entry));
    } while (::FindNextFileA(search, &data));
    // The error is read before FindClose can change it. Any end other than no-more-files drops the
    // partial list.
    Error end = LastError();
    ::FindClose(search);
    if (end != err::kNoMoreFiles) {
      entries.clear();
      return end;
    }
    SortByName(entries);
    return err::kSuccess;
  }

  Error FindEx(std::string_view pattern, FindDetail detail,
               std::vector<FindData>& entries) override {
    // The system gives every detail at once: the entries keep only what was asked for, so that
    // callers see what they would see on the stand-in.
    if (Error e = Find(pattern, entries)) return e;
    if (detail == FindDetail::kFull) return err::kSuccess;
    for (FindData& entry : entries) {
      const bool folder = (entry.attributes & attr::kDirectory) != 0;
      // Only folder or not is kept: every other attribute bit, the size and the time are cleared.
      if (detail == FindDetail::kKinds) {
        entry.attributes = folder ? attr::kDirectory : attr::kNormal;
        entry.size = 0;
        entry.lastWriteTime = 0;
      } else {
        // Any other detail keeps the size and time but narrows the attributes: hidden plus
        // read-only becomes kReadOnly, and a read-only folder reports only kDirectory.
        entry.attributes = folder                                      ? attr::kDirectory
                           : (entry.attributes & attr::kReadOnly) != 0 ? attr::kReadOnly
                                                                       : attr::kNormal;
      }
    }
    return err::kSuccess;
  }

  Error DeleteFile(std::string_view path) override {
    return ::DeleteFileA(std::string(path).c_str()) ? err::kSuccess : LastError();
  }

  Error MoveFile(std::string_view from, std::string_view to) override {
    return ::MoveFileA(std::string(from).c_str(), std::string(to).c_str()) ? err::kSuccess
                                                                           : LastError();
  }

  Error ReplaceFile(std::string_view from, std::string_view to) override {
    const std::string source(from);
    const std::string target(to);
    if (::MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      return err::kSuccess;
    }
    Error e = LastError();
    // Windows 95 and 98 have no MoveFileEx: there the target goes first, then the move, which
    // is as close to one step as those systems come.
    if (e != ERROR_CALL_NOT_IMPLEMENTED) return e;
    // A missing target counts as deleted, so replacing a file that does not yet exist still goes
    // on to the move.
    if (!::DeleteFileA(target.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
      return LastError();
    }
    return ::MoveFileA(source.c_str(), target.c_str()) ? err::kSuccess : LastError();
  }

  Error CopyFile(std::string_view from, std::string_view to, bool failIfExists) override {
    return ::CopyFileA(std::string(from).c_str(), std::string(to).c_str(), failIfExists)
               ? err::kSuccess
               : LastError();
  }

  Error CreateDirectory(std::string_view path) override {
    return ::CreateDirectoryA(std::string(path).c_str(), nullptr) ? err::kSuccess : LastError();
  }

  Error RemoveDirectory(std::string_view path) override {
    return ::RemoveDirectoryA(std::string(path).c_str()) ? err::kSuccess : LastError();
  }

  Error GetAttributes(std::string_view path, std::uint32_t& attributes) override {
    DWORD found = ::GetFileAttributesA(std::string(path).c_str());
    // Written even on failure, when it holds INVALID_FILE_ATTRIBUTES with every bit set.
    attributes = found;
    return found == INVALID_FILE_ATTRIBUTES ? LastError() : err::kSuccess;
  }

  Error SetAttributes(std::string_view path, std::uint32_t attributes) override {
    return ::SetFileAttributesA(std::string(path).c_str(), attributes) ? err::kSuccess
                                                                       : LastError();
  }

  Error GetShortPathName(std::string_view path, std::string& shortPath) override {
    const std::string longPath(path);
    std::string buffer(kPathSize, '\0');
    for (;;) {
      DWORD length =
          ::GetShortPathNameA(longPath.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
      if (length == 0) return LastError();
      // The system returns the length without the terminator when the path fits, and the size it
      // needs with the terminator when it does not. A 300-character result in a shorter buffer
      // returns 301; the buffer becomes 301 and the retry returns 300, which ends the loop.
      if (length < buffer.size()) {
        buffer.resize(length);
        shortPath = std::move(buffer);
        return err::kSuccess;
      }
      buffer.assign(length, '\0');
    }
  }

  Error GetTempFileName(std::string_view folder, std::string_view prefix, std::uint32_t unique,
                        std::string& path) override {
    char buffer[kPathSize] = {};
    // With unique 0, the system picks the number and creates the empty file, which reserves the
    // name; any other number only forms the name.
    if (::GetTempFileNameA(std::string(folder).c_str(), std::string(prefix).c_str(), unique,
                           buffer) == 0) {
      return LastError();
    }
    path = buffer;
    return err::kSuccess;
  }
};

}  // namespace

// Win32Files has no fields, so each instance acts the same as every other.
std::unique_ptr<Files> MakeFiles() {
  return std::make_unique<Win32Files>();
}

}  // namespace plat::win32
