#include "frame/install_path.h"

#include <memory>

#include "cfx.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace cfx {

namespace {
constexpr std::string_view kAppPathsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE";
}  // namespace

std::int32_t CFX_SetInstallPath(LibraryState& state, std::string& buffer, std::size_t size) {
  std::string installPath = state.frame.installPath.Get();
  if (installPath.empty()) {
    plat::Registry& registry = state.machine.registry();
    std::unique_ptr<plat::RegistryKey> key;
    std::string program;
    if (registry.OpenKey(registry.LocalMachine(), kAppPathsKey, plat::regsam::kRead, key) != 0 ||
        registry.QueryValue(*key, "", kPathSize, program) != 0) {
      return CFX_E_NO_INSTALL_PATH;
    }
    // The short form replaces the path only when it fits the caller's size; a program file
    // that does not exist has none, and the path stays as the registry gives it.
    std::string shortPath;
    if (state.machine.files().GetShortPathName(program, shortPath) == 0 &&
        shortPath.size() < size) {
      program = shortPath;
    }
    // A value without a folder names no install folder.
    const auto slash = program.rfind('\\');
    if (slash == std::string::npos) return CFX_E_NO_INSTALL_PATH;
    installPath = program.substr(0, slash);
    state.frame.installPath.Update([&](std::string& path) {
      if (path.empty()) path = installPath;
      installPath = path;
    });
  }
  buffer = installPath.substr(0, size == 0 ? 0 : size - 1);
  return 0;
}

}  // namespace cfx
