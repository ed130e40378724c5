/*
 * Locates the product's files on the machine through values under HKEY_LOCAL_MACHINE: the install
 * folder from the default value of CPCTRAY.EXE's App Paths key, and the checkpoint root from
 * RootDir under the product key. When a key cannot be opened or its value is empty, the result is
 * nullopt, and every function here passes that on.
 */
#include "engine/product_paths.h"

#include <cstdio>
#include <memory>

#include "platform/machine.h"
#include "platform/registry.h"

namespace krc32 {

namespace {

std::optional<std::string> ReadValue(plat::Machine& machine, const char* key, const char* name) {
  plat::Registry& registry = machine.registry();
  std::unique_ptr<plat::RegistryKey> handle;
  if (registry.OpenKey(registry.LocalMachine(), key, plat::regsam::kRead, handle) != 0) {
    return std::nullopt;
  }
  std::string value;
  // Up to 261 characters are read; an empty value counts the same as a missing one.
  if (registry.QueryValue(*handle, name, 261, value) != 0 || value.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> CpcIniPath(plat::Machine& machine) {
  auto program = ReadValue(
      machine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE", "");
  if (!program) return std::nullopt;
  // "C:\PROG\CPCTRAY.EXE" gives "C:\PROG\cpc.ini"; a value with no backslash gives nullopt.
  auto slash = program->rfind('\\');
  if (slash == std::string::npos) return std::nullopt;
  return program->substr(0, slash) + "\\cpc.ini";
}

std::optional<std::string> CheckpointRoot(plat::Machine& machine, int drive) {
  auto root = ReadValue(machine, "SOFTWARE\\Vendrel\\Tolvane\\KrCpc", "RootDir");
  // The first character of RootDir is replaced by the drive letter: RootDir "C:\VNTL" with drive 3
  // gives "D:\VNTL\CPS".
  if (!root || root->size() < 2) return std::nullopt;
  return static_cast<char>('A' + drive) + root->substr(1) + "\\CPS";
}

std::optional<std::string> CheckpointFolder(plat::Machine& machine, int drive, int number) {
  auto root = CheckpointRoot(machine, drive);
  if (!root) return std::nullopt;
  char name[16];
  // Six uppercase hex digits, so 26 gives "\00001A".
  std::snprintf(name, sizeof name, "\\%06X", static_cast<unsigned>(number));
  return *root + name;
}

}  // namespace krc32
