// HKEY_LOCAL_MACHINE kept in <machine>/registry.ini: one [key path] section per key, `@` for
// the default value, names without regard to case. Every call reads the file afresh, so that
// a change another process made is seen at once; every change is a read-change-write of the
// whole file under the machine's registry lock, so that two processes never lose each other's
// writes, and it is on disk when the call returns (RegFlushKey has nothing left to do).
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/standin/host_io.h"
#include "platform/standin/host_lock.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"

namespace plat::standin {

namespace {

/// ERROR_REGISTRY_IO_FAILED: registry.ini could not be written.
constexpr Error kRegistryIoFailed = 1016;

constexpr std::string_view kDefaultValueName = "@";

/// Generic rights map onto the key rights, as the system's key object maps them.
std::uint32_t MapGenericAccess(std::uint32_t access) {
  constexpr std::uint32_t kGenericRead = 0x80000000;
  constexpr std::uint32_t kGenericWrite = 0x40000000;
  constexpr std::uint32_t kGenericExecute = 0x20000000;
  constexpr std::uint32_t kGenericAll = 0x10000000;
  constexpr std::uint32_t kMaximumAllowed = 0x02000000;
  std::uint32_t mapped = access & 0x00FFFFFF;
  if (access & (kGenericRead | kGenericExecute)) mapped |= regsam::kRead;
  if (access & kGenericWrite) mapped |= regsam::kWrite;
  if (access & (kGenericAll | kMaximumAllowed)) mapped |= regsam::kAllAccess;
  return mapped;
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
  }
  return false;
}

bool HasOuterBlank(std::string_view text) {
  return TrimBlanks(text).size() != text.size();
}

/// A key name registry.ini can hold: a part of a section name that reads back as written.
bool IsStorableKeyName(std::string_view name) {
  return !name.empty() && !HasControlCharacter(name) && !HasOuterBlank(name) &&
         name.find(']') == std::string_view::npos;
}

/// The INI key of a value name; nullopt for a name registry.ini cannot hold as written.
std::optional<std::string> ValueKey(std::string_view name) {
  if (name.empty()) return std::string(kDefaultValueName);
  if (name == kDefaultValueName || HasControlCharacter(name) || HasOuterBlank(name) ||
      name.find('=') != std::string_view::npos || name.front() == ';' || name.front() == '[') {
    return std::nullopt;
  }
  return std::string(name);
}

/// The value as written after `name=`: quoted when the quotes are needed to read it back
/// unchanged (blanks at either end, or quotes around it that reading would strip).
std::string EncodeValue(std::string_view value) {
  bool quoted = value.size() >= 2 && value.front() == value.back() &&
                (value.front() == '"' || value.front() == '\'');
  if (HasOuterBlank(value) || quoted) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

/// True when `section` is the key `path` or one of its subkeys.
bool Covers(std::string_view section, std::string_view path) {
  return StartsWithNoCase(section, path) &&
         (section.size() == path.size() || section[path.size()] == '\\');
}

class Key final : public RegistryKey {
 public:
  Key(const Registry* owner, std::string path, std::uint32_t access)
      : owner_(owner), path_(std::move(path)), access_(access) {}
  const Registry* owner() const { return owner_; }
  const std::string& path() const { return path_; }
  bool Allows(std::uint32_t right) const { return (access_ & right) == right; }

 private:
  const Registry* owner_;
  std::string path_;  // under HKEY_LOCAL_MACHINE, as spelled in registry.ini; empty: the root
  std::uint32_t access_;
};

class StandinRegistry final : public Registry {
 public:
  explicit StandinRegistry(Machine& machine)
      : machine_(machine),
        file_(machine.folder() + "/registry.ini"),
        root_(this, "", regsam::kAllAccess) {}

  RegistryKey& LocalMachine() override { return root_; }

  Error OpenKey(RegistryKey& parent, std::string_view subKey, std::uint32_t access,
                std::unique_ptr<RegistryKey>& key) override {
    return Open(parent, subKey, access, false, key);
  }

  Error CreateKey(RegistryKey& parent, std::string_view subKey, std::uint32_t access,
                  std::unique_ptr<RegistryKey>& key) override {
    return Open(parent, subKey, access, true, key);
  }

  Error QueryValue(RegistryKey& keyIn, std::string_view name, std::size_t size,
                   std::string& value) override {
    const Key* key = Own(keyIn);
    if (key == nullptr) return err::kInvalidHandle;
    if (Error e = machine_.faults().Check("RegQueryValueEx", key->path())) return e;
    if (!key->Allows(regsam::kQueryValue)) return err::kAccessDenied;
    auto valueKey = ValueKey(name);
    if (!valueKey) return err::kFileNotFound;
    IniText ini;
    if (Error e = Load(ini)) return e;
    auto found = ini.Get(key->path(), *valueKey);
    if (!found) return err::kFileNotFound;
    if (found->size() + 1 > size) return err::kMoreData;
    value = std::move(*found);
    return err::kSuccess;
  }

  Error SetValue(RegistryKey& keyIn, std::string_view name, std::string_view value) override {
    const Key* key = Own(keyIn);
    if (key == nullptr) return err::kInvalidHandle;
    if (Error e = machine_.faults().Check("RegSetValueEx", key->path())) return e;
    // HKEY_LOCAL_MACHINE itself holds no values: registry.ini has no section for it.
    if (!key->Allows(regsam::kSetValue) || key->path().empty()) return err::kAccessDenied;
    auto valueKey = ValueKey(name);
    if (!valueKey || HasControlCharacter(value)) return err::kInvalidParameter;
    HostLock lock(machine_.folder(), "locks/registry.lock");
    IniText ini;
    if (Error e = Load(ini)) return e;
    ini.Set(key->path(), *valueKey, EncodeValue(value));
    return Store(ini);
  }

  Error Flush(RegistryKey& keyIn) override {
    const Key* key = Own(keyIn);
    if (key == nullptr) return err::kInvalidHandle;
    return machine_.faults().Check("RegFlushKey", key->path());
  }

 private:
  const Key* Own(RegistryKey& key) const {
    const auto* own = dynamic_cast<const Key*>(&key);
    return own != nullptr && own->owner() == this ? own : nullptr;
  }

  /// Reads registry.ini: a missing file is an empty registry; one that is there but cannot be
  /// read fails every call (kRegistryIoFailed) rather than be read, or written over, as empty.
  Error Load(IniText& ini) const {
    std::string text;
    if (!ReadHostFile(file_, text)) {
      struct stat status {};
      if (::stat(file_.c_str(), &status) == 0 || errno != ENOENT) return kRegistryIoFailed;
      text.clear();
    }
    ini = IniText(text, IniText::Options{false, "\n"});
    return err::kSuccess;
  }

  Error Store(const IniText& ini) const {
    return WriteHostFileAtomic(file_, ini.Text()) ? err::kSuccess : kRegistryIoFailed;
  }

  /// Whether the key exists: a section of its own, or one of a subkey below it.
  static bool Exists(const IniText& ini, std::string_view path) {
    if (path.empty()) return true;
    for (const std::string& section : ini.Sections()) {
      if (Covers(section, path)) return true;
    }
    return false;
  }

  /// The path with each part spelled as the registry already spells it, so that a key keeps
  /// the case it was created with.
  static std::string Spelled(const IniText& ini, const std::vector<std::string_view>& parts) {
    std::vector<std::string> sections = ini.Sections();
    std::string path;
    for (std::string_view part : parts) {
      std::string candidate = path.empty() ? std::string(part) : path + "\\" + std::string(part);
      path = candidate;
      for (const std::string& section : sections) {
        if (Covers(section, candidate)) {
          path = section.substr(0, candidate.size());
          break;
        }
      }
    }
    return path;
  }

  Error Open(RegistryKey& parentIn, std::string_view subKey, std::uint32_t access, bool create,
             std::unique_ptr<RegistryKey>& key) {
    const Key* parent = Own(parentIn);
    if (parent == nullptr) return err::kInvalidHandle;

    std::vector<std::string_view> parts;
    if (!parent->path().empty()) parts.push_back(parent->path());
    std::string_view rest = subKey;
    if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
    bool valid = true;
    while (!rest.empty()) {
      std::size_t cut = rest.find('\\');
      std::string_view part = rest.substr(0, cut);
      valid = valid && IsStorableKeyName(part);
      parts.push_back(part);
      rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
      if (cut != std::string_view::npos && rest.empty()) valid = false;  // "a\\" inside
    }
    std::string joined;
    for (std::string_view part : parts) {
      if (!joined.empty()) joined += '\\';
      joined += part;
    }

    if (Error e = machine_.faults().Check(create ? "RegCreateKeyEx" : "RegOpenKeyEx", joined)) {
      return e;
    }
    if (!valid) return err::kBadPathname;

    IniText ini;
    if (!create) {
      if (Error e = Load(ini)) return e;
      if (!Exists(ini, joined)) return err::kFileNotFound;
      key = std::make_unique<Key>(this, Spelled(ini, parts), MapGenericAccess(access));
      return err::kSuccess;
    }

    HostLock lock(machine_.folder(), "locks/registry.lock");
    if (Error e = Load(ini)) return e;
    std::string path = Spelled(ini, parts);
    if (!Exists(ini, path)) {
      if (!parent->Allows(regsam::kCreateSubKey)) return err::kAccessDenied;
      ini.AddSection(path);
      if (Error e = Store(ini)) return e;
    }
    key = std::make_unique<Key>(this, std::move(path), MapGenericAccess(access));
    return err::kSuccess;
  }

  Machine& machine_;
  const std::string file_;
  Key root_;
};

}  // namespace

std::unique_ptr<Registry> MakeRegistry(Machine& machine) {
  return std::make_unique<StandinRegistry>(machine);
}

}  // namespace plat::standin
