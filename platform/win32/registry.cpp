// HKEY_LOCAL_MACHINE through the system's registry calls, with string values.
#include <string>

#include "platform/registry.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

// Wraps an HKEY. The registry's own LocalMachine instance is made unowned, so destroying it never
// closes the predefined key.
class Win32Key final : public RegistryKey {
 public:
  /// `owned` keys are closed when the handle is destroyed; HKEY_LOCAL_MACHINE is not.
  Win32Key(HKEY key, bool owned) : key_(key), owned_(owned) {}
  ~Win32Key() override {
    if (owned_) ::RegCloseKey(key_);
  }
  Win32Key(const Win32Key&) = delete;
  Win32Key& operator=(const Win32Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
  bool owned_;
};

// Precondition: the key must be a Win32Key from this file, that is, LocalMachine or one made by
// OpenKey or CreateKey. The downcast is unchecked.
HKEY Handle(RegistryKey& key) {
  return static_cast<Win32Key&>(key).get();
}

class Win32Registry final : public Registry {
 public:
  RegistryKey& LocalMachine() override { return localMachine_; }

  Error OpenKey(RegistryKey& parent, std::string_view subKey, std::uint32_t access,
                std::unique_ptr<RegistryKey>& key) override {
    HKEY opened = nullptr;
    // The registry calls answer a system error code directly rather than through the last error,
    // so the code is cast straight to Error.
    auto e = static_cast<Error>(
        ::RegOpenKeyExA(Handle(parent), std::string(subKey).c_str(), 0, access, &opened));
    // On failure `key` is left as it was, and the caller gets the system's code.
    if (e == err::kSuccess) key = std::make_unique<Win32Key>(opened, true);
    return e;
  }

  Error CreateKey(RegistryKey& parent, std::string_view subKey, std::uint32_t access,
                  std::unique_ptr<RegistryKey>& key) override {
    HKEY created = nullptr;
    DWORD disposition = 0;
    // REG_OPTION_NON_VOLATILE keeps the key across restarts. An existing key is opened instead of
    // made. `disposition` records which, and it is not reported.
    auto e = static_cast<Error>(::RegCreateKeyExA(Handle(parent), std::string(subKey).c_str(), 0,
                                                  nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                                  &created, &disposition));
    if (e == err::kSuccess) key = std::make_unique<Win32Key>(created, true);
    return e;
  }

  Error QueryValue(RegistryKey& key, std::string_view name, std::size_t size,
                   std::string& value) override {
    // The buffer is one byte larger than the `size` the system is allowed to fill, so the text
    // always ends in a NUL. A value larger than `size` fails with the system's code, and `value`
    // is left unchanged. The value's type is not checked.
    std::string buffer(size + 1, '\0');
    auto bytes = static_cast<DWORD>(size);
    DWORD type = 0;
    auto e = static_cast<Error>(::RegQueryValueExA(Handle(key), std::string(name).c_str(), nullptr,
                                                   &type, reinterpret_cast<BYTE*>(buffer.data()),
                                                   &bytes));
    if (e != err::kSuccess) return e;
    buffer.resize(bytes);
    // Example: size 10 and a stored "abc" with its NUL give bytes 4. The resize to 4 and the NUL
    // found at 3 leave "abc", whether or not the stored data had a terminator.
    if (const auto end = buffer.find('\0'); end != std::string::npos) buffer.resize(end);
    value = std::move(buffer);
    return err::kSuccess;
  }

  Error SetValue(RegistryKey& key, std::string_view name, std::string_view value) override {
    const std::string text(value);
    // The length counts the terminating NUL, as a REG_SZ value stores it.
    auto e = static_cast<Error>(::RegSetValueExA(Handle(key), std::string(name).c_str(), 0, REG_SZ,
                                                 reinterpret_cast<const BYTE*>(text.c_str()),
                                                 static_cast<DWORD>(text.size() + 1)));
    if (e != err::kSuccess) return e;
    // On disk when it returns, as the platform promises.
    return static_cast<Error>(::RegFlushKey(Handle(key)));
  }

  Error Flush(RegistryKey& key) override { return static_cast<Error>(::RegFlushKey(Handle(key))); }

 private:
  // Lives as long as the registry. A reference returned by LocalMachine must not outlive it.
  Win32Key localMachine_{HKEY_LOCAL_MACHINE, false};
};

}  // namespace

std::unique_ptr<Registry> MakeRegistry() {
  return std::make_unique<Win32Registry>();
}

}  // namespace plat::win32
