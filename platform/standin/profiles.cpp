// Private profile files on the machine's drives, with the semantics of the Windows profile
// calls, reached only through the machine's Files service.
//
// Cache: the parsed form of each file is kept together with the exact text it was parsed
// from. Every read takes the file's text afresh (one open and read) and parses it again only
// when the text differs, so that a change made by another process or program is never
// missed, whatever the resolution of file times. A read that fails for any reason other than
// a missing file or folder (a sharing violation, an injected fault) falls back on the text
// last seen.
//
// Writes: every write goes straight to disk as a whole new file: a temporary file in the same
// folder, then ReplaceFile over the profile, so that a crash leaves either the old or the new
// file, never half of one. The read-change-write runs under the machine's profile lock, so
// that two processes writing the same file do not lose each other's changes. The flush call
// has therefore nothing left to do.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/profiles.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/host_io.h"
#include "platform/standin/host_lock.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"
#include "platform/standin/profile_rules.h"

namespace plat::standin {

namespace {

/// A profile larger than this is not read (its reads give the defaults, writes fail).
constexpr std::uint64_t kMaxProfileBytes = 16u << 20;
/// Parsed files kept at once; beyond this the cache starts again.
constexpr std::size_t kMaxCachedFiles = 32;

/// GetPrivateProfileInt's reading of a value: leading blanks, a sign, then decimal digits up
/// to the first non-digit, in 32 bits with wrap-around; no digits read 0.
std::int32_t ParseProfileInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) number = 0u - number;
  return static_cast<std::int32_t>(number);
}

/// The text as the caller's C string holds it: up to a NUL in it, cut to a buffer of `size`
/// characters, terminator included.
std::string CutToBuffer(std::string text, std::size_t size) {
  if (size == 0) return {};
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  if (text.size() > size - 1) text.resize(size - 1);
  return text;
}

class StandinProfiles final : public Profiles {
 public:
  explicit StandinProfiles(Machine& machine) : machine_(machine) {
    {
      std::lock_guard guard(machine.config_mutex());
      windowsFolder_ = machine.config().system().windows;
    }
    while (windowsFolder_.size() > 3 && windowsFolder_.back() == '\\') windowsFolder_.pop_back();
  }

  std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue, std::size_t size,
                                      std::string_view file) override {
    auto ini = Load(Resolve(file));
    auto value = ini->Get(section, key);
    // As the system does, the default loses its trailing blanks.
    std::string text = value ? std::move(*value) : std::string(DefaultText(defaultValue));
    return CutToBuffer(std::move(text), size);
  }

  std::int32_t GetPrivateProfileInt(std::string_view section, std::string_view key,
                                    std::int32_t defaultValue, std::string_view file) override {
    auto value = Load(Resolve(file))->Get(section, key);
    if (!value || value->empty()) return defaultValue;
    return ParseProfileInt(*value);
  }

  Error WritePrivateProfileString(std::optional<std::string_view> section,
                                  std::optional<std::string_view> key,
                                  std::optional<std::string_view> value,
                                  std::string_view file) override {
    const std::string path = Resolve(file);
    if (Error e = machine_.faults().Check("WritePrivateProfileString", path)) return e;
    if (!section && !key && !value) return err::kSuccess;  // flush: nothing is held back
    if (!IsWritableProfileEntry(section, key, value) || file.empty()) {
      return err::kInvalidParameter;
    }

    HostLock lock(machine_.folder(), "locks/profiles.lock");
    std::string old;
    Error e = ReadText(path, old);
    if (e == err::kFileNotFound) {
      old.clear();
    } else if (e != err::kSuccess) {
      return e;  // a missing folder among them: the file cannot be made there
    }
    IniText ini(old);
    if (!key) {
      ini.DeleteSection(*section);
    } else if (!value) {
      while (ini.Delete(*section, *key)) {
      }
    } else {
      ini.Set(*section, *key, *value);
    }
    std::string text = ini.Text();
    if (text != old) {
      if (Error w = WriteAtomically(path, text)) return w;
    }
    Remember(path, std::move(text));
    return err::kSuccess;
  }

  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view defaultValue, std::size_t size) override {
    return GetPrivateProfileString(section, key, defaultValue, size, WinIni());
  }

  std::int32_t GetProfileInt(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) override {
    return GetPrivateProfileInt(section, key, defaultValue, WinIni());
  }

  Error WriteProfileString(std::optional<std::string_view> section,
                           std::optional<std::string_view> key,
                           std::optional<std::string_view> value) override {
    return WritePrivateProfileString(section, key, value, WinIni());
  }

 private:
  using Parsed = std::shared_ptr<const IniText>;
  struct Cached {
    std::string text;
    Parsed ini;
  };

  static std::string_view DefaultText(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  }

  std::string WinIni() const { return windowsFolder_ + "\\WIN.INI"; }

  /// A profile name as the system takes it: a bare name (or a relative path) lies in the
  /// Windows folder, a path from the root (or a drive with no folder) in the root of a drive.
  std::string Resolve(std::string_view fileIn) const {
    std::string file(fileIn);
    for (char& c : file) c = c == '/' ? '\\' : c;
    if (file.size() >= 2 && file[1] == ':') {
      if (file.size() > 2 && file[2] == '\\') return file;
      return file.substr(0, 2) + "\\" + file.substr(2);
    }
    if (!file.empty() && file.front() == '\\') return windowsFolder_.substr(0, 2) + file;
    return windowsFolder_ + "\\" + file;
  }

  /// The whole text of a file through the machine's files.
  Error ReadText(const std::string& path, std::string& text) {
    Files& files = machine_.files();
    std::unique_ptr<File> file;
    if (Error e = files.Open(path, access::kRead, share::kRead | share::kWrite | share::kDelete,
                             Disposition::kOpenExisting, attr::kNormal, file)) {
      return e;
    }
    std::uint64_t size = 0;
    if (Error e = file->GetSize(size)) return e;
    if (size > kMaxProfileBytes) return err::kNotEnoughMemory;
    text.clear();
    text.reserve(static_cast<std::size_t>(size));
    char buffer[16384];
    for (;;) {
      std::uint32_t got = 0;
      if (Error e = file->Read(buffer, got)) return e;
      if (got == 0) return err::kSuccess;
      if (text.size() + got > kMaxProfileBytes) return err::kNotEnoughMemory;
      text.append(buffer, got);
    }
  }

  /// Writes a temporary file in the profile's folder and puts it in the profile's place.
  Error WriteAtomically(const std::string& path, std::string_view text) {
    Files& files = machine_.files();
    std::string folder = path.substr(0, path.rfind('\\'));
    if (folder.size() == 2) folder += '\\';  // the root of a drive
    std::string temp;
    if (Error e = files.GetTempFileName(folder, "PRF", 0, temp)) return e;
    Error e = WriteNew(temp, text);
    if (e == err::kSuccess) e = files.ReplaceFile(temp, path);
    if (e != err::kSuccess) files.DeleteFile(temp);
    return e;
  }

  Error WriteNew(const std::string& path, std::string_view text) {
    std::unique_ptr<File> file;
    if (Error e = machine_.files().Open(path, access::kWrite, share::kNone,
                                        Disposition::kCreateAlways, attr::kNormal, file)) {
      return e;
    }
    while (!text.empty()) {
      std::uint32_t written = 0;
      if (Error e = file->Write(text, written)) return e;
      if (written == 0) return err::kDiskFull;
      text.remove_prefix(written);
    }
    return err::kSuccess;
  }

  /// The file as it is on disk now: parsed afresh only when its text changed.
  Parsed Load(const std::string& path) {
    std::string text;
    Error e = ReadText(path, text);
    std::lock_guard guard(mutex_);
    const std::string name = UpperCase(path);
    auto it = cache_.find(name);
    if (e == err::kFileNotFound || e == err::kPathNotFound) {
      if (it != cache_.end()) cache_.erase(it);
      return empty_;
    }
    if (e != err::kSuccess) return it != cache_.end() ? it->second.ini : empty_;
    if (it != cache_.end() && it->second.text == text) return it->second.ini;
    return Store(name, std::move(text));
  }

  void Remember(const std::string& path, std::string text) {
    std::lock_guard guard(mutex_);
    Store(UpperCase(path), std::move(text));
  }

  Parsed Store(const std::string& name, std::string text) {
    if (cache_.size() >= kMaxCachedFiles && !cache_.contains(name)) cache_.clear();
    auto ini = std::make_shared<const IniText>(text);
    cache_[name] = Cached{std::move(text), ini};
    return ini;
  }

  Machine& machine_;
  std::string windowsFolder_;
  const Parsed empty_ = std::make_shared<const IniText>();
  std::mutex mutex_;
  std::map<std::string, Cached> cache_;  // by the upper-case path
};

}  // namespace

std::unique_ptr<Profiles> MakeProfiles(Machine& machine) {
  return std::make_unique<StandinProfiles>(machine);
}

}  // namespace plat::standin
