// Private profiles and WIN.INI through the system's profile calls. Writes the platform refuses
// (a value that would not read back as written) are refused before the system sees them, and
// every write is followed by the flush call, so that it is on disk when it returns even where
// the system keeps profiles in a cache (Windows 95 and 98 do).
#include <algorithm>
#include <string>

#include "platform/profiles.h"
#include "platform/standin/profile_rules.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

/// The largest buffer a read gets: what the system's profile calls of Windows 95 read at most.
constexpr std::size_t kMaxValueSize = 65535;

const char* OrNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

std::optional<std::string> Copy(std::optional<std::string_view> text) {
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

Error WriteFailure() {
  Error e = LastError();
  return e != err::kSuccess ? e : err::kAccessDenied;
}

class Win32Profiles final : public Profiles {
 public:
  std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue, std::size_t size,
                                      std::string_view file) override {
    return Read(section, key, defaultValue, size, std::string(file).c_str());
  }

  std::int32_t GetPrivateProfileInt(std::string_view section, std::string_view key,
                                    std::int32_t defaultValue, std::string_view file) override {
    return static_cast<std::int32_t>(::GetPrivateProfileIntA(std::string(section).c_str(),
                                                             std::string(key).c_str(), defaultValue,
                                                             std::string(file).c_str()));
  }

  Error WritePrivateProfileString(std::optional<std::string_view> section,
                                  std::optional<std::string_view> key,
                                  std::optional<std::string_view> value,
                                  std::string_view file) override {
    return Write(section, key, value, std::string(file).c_str());
  }

  std::string GetProfileString(std::string_view section, std::string_view key,
                               std::string_view defaultValue, std::size_t size) override {
    return Read(section, key, defaultValue, size, nullptr);
  }

  std::int32_t GetProfileInt(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) override {
    return static_cast<std::int32_t>(
        ::GetProfileIntA(std::string(section).c_str(), std::string(key).c_str(), defaultValue));
  }

  Error WriteProfileString(std::optional<std::string_view> section,
                           std::optional<std::string_view> key,
                           std::optional<std::string_view> value) override {
    return Write(section, key, value, nullptr);
  }

 private:
  /// One read; `file` null reads WIN.INI.
  static std::string Read(std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t size, const char* file) {
    if (size == 0) return {};
    std::string buffer(std::min(size, kMaxValueSize), '\0');
    const std::string sectionText(section);
    const std::string keyText(key);
    const std::string defaultText(defaultValue);
    const auto bufferSize = static_cast<DWORD>(buffer.size());
    DWORD length =
        file != nullptr
            ? ::GetPrivateProfileStringA(sectionText.c_str(), keyText.c_str(), defaultText.c_str(),
                                         buffer.data(), bufferSize, file)
            : ::GetProfileStringA(sectionText.c_str(), keyText.c_str(), defaultText.c_str(),
                                  buffer.data(), bufferSize);
    buffer.resize(std::min<std::size_t>(length, buffer.size() - 1));
    // The caller reads a C string: what follows a NUL in the value is not part of it.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
  }

  /// One write, then the flush; `file` null writes WIN.INI.
  static Error Write(std::optional<std::string_view> section, std::optional<std::string_view> key,
                     std::optional<std::string_view> value, const char* file) {
    const bool flush = !section && !key && !value;
    if (!flush && (!standin::IsWritableProfileEntry(section, key, value) ||
                   (file != nullptr && *file == '\0'))) {
      return err::kInvalidParameter;
    }
    const auto sectionText = Copy(section);
    const auto keyText = Copy(key);
    const auto valueText = Copy(value);
    const auto write = [&](const char* s, const char* k, const char* v) {
      return file != nullptr ? ::WritePrivateProfileStringA(s, k, v, file)
                             : ::WriteProfileStringA(s, k, v);
    };
    if (!flush && !write(OrNull(sectionText), OrNull(keyText), OrNull(valueText))) {
      return WriteFailure();
    }
    write(nullptr, nullptr, nullptr);
    return err::kSuccess;
  }
};

}  // namespace

std::unique_ptr<Profiles> MakeProfiles() {
  return std::make_unique<Win32Profiles>();
}

}  // namespace plat::win32
