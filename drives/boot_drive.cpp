#include "drives/boot_drive.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cfx.h"
#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/run_program.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/system.h"

namespace cfx {

namespace {

// The text as C sees it: up to its first NUL (a "%c" of an empty install path puts one in).
std::string UpToNul(std::string text) {
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The marker CCBOOTDR left in the root of the install drive, as its path and the boot drive's
// letter in upper case; a name whose character in place of the `?` is no letter (the pattern
// also finds "BFBOOT_.TMP") tells nothing.
bool FindBootMarker(plat::Files& files, char installDrive, std::string& path, char& letter) {
  std::vector<plat::FindData> entries;
  if (files.Find(UpToNul(Format("%c:\\BFBOOT_?.TMP", installDrive)), entries) != 0) return false;
  for (const plat::FindData& entry : entries) {
    if ((entry.attributes & plat::attr::kDirectory) != 0 || entry.name.size() != 12) continue;
    const std::optional<DriveIndex> drive = DriveIndex::OfLetter(entry.name[7]);
    if (!drive) continue;
    path = Format("%c:\\%s", installDrive, entry.name.c_str());
    letter = drive->letter();
    return true;
  }
  return false;
}

}  // namespace

std::int32_t DetectBootDrive(LibraryState& state) {
  plat::Machine& machine = state.machine;
  std::string windows;
  if (plat::Error error = machine.system().GetWindowsDirectory(windows)) {
    LogError(state, "Can't get Windows directory", "", error);
    return CFX_E_NO_WINDOWS_DIR;
  }
  const std::string installPath = state.frame.installPath.Get();
  const char installDrive = installPath.empty() ? '\0' : installPath[0];
  const std::string commandLine = UpToNul(Format(
      "%s\\command.com /c %s\\CCBOOTDR %c:", windows.c_str(), installPath.c_str(), installDrive));

  if (const std::int32_t result = RunProgram(state, commandLine)) return result;

  std::string markerPath;
  char bootLetter = 'C';
  if (FindBootMarker(machine.files(), installDrive, markerPath, bootLetter)) {
    state.drives.bootDriveLetter = bootLetter;
    machine.files().DeleteFile(markerPath);
  }
  CFX_WriteIniString(state, kIniSection, "bootDrive", std::string(1, bootLetter));
  return 0;
}

}  // namespace cfx
