/*
 * Finds program bodies by name, locates program files on the machine's drives and reads
 * per-program settings from the machine configuration under its config mutex. FindProgramFile
 * gives the path a process start runs, while FindProgram and ConfiguredExitCode decide what that
 * run does. The boot drive reporter writes a marker file on the drive named in its arguments, then
 * ends with its configured exit code.
 */
#include "platform/standin/programs.h"

#include <charconv>
#include <utility>

#include "platform/files.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"

namespace plat::standin {

namespace {

// A path counts only when its attributes can be read and it is not a directory.
bool IsFile(Machine& machine, const std::string& path) {
  std::uint32_t attributes = 0;
  return machine.files().GetAttributes(path, attributes) == 0 &&
         (attributes & attr::kDirectory) == 0;
}

}  // namespace

ProgramBody FindProgram(std::string_view name) {
  static const std::pair<std::string_view, std::uint32_t (*)(ProgramRun&)> kPrograms[] = {
      {"COMMAND", RunCommandInterpreter},
      {"CCBOOTDR", RunBootDriveReporter},
      {"SCANDSKW", RunDiskScanner},
      {"FORMAT", RunFormat},
      {"SYS", RunSys},
      {"CRESTORE", RunRestoreProgram},
  };
  // Case is ignored, so "format" finds RunFormat.
  for (auto [programName, body] : kPrograms) {
    if (EqualsNoCase(programName, name)) return body;
  }
  return nullptr;
}

std::uint32_t ConfiguredExitCode(Machine& machine, std::string_view name, std::uint32_t fallback) {
  std::optional<std::string> text;
  {
    std::lock_guard guard(machine.config_mutex());
    text = machine.config().ProgramValue(name, "exit");
  }
  // An absent or empty value gives fallback. Leading digits are used, so "3x" gives 3, and text
  // that from_chars cannot parse leaves code at fallback.
  if (!text || text->empty()) return fallback;
  std::uint32_t code = fallback;
  std::from_chars(text->data(), text->data() + text->size(), code);
  return code;
}

std::string FindProgramFile(Machine& machine, std::string_view name) {
  std::vector<std::string> folders;
  std::string_view base = name;
  // A name holding a backslash or colon is looked for only in its own folder. For example, "C:FOO"
  // tries "C:FOO.COM", "C:FOO.EXE" and "C:FOO.BAT".
  auto slash = name.find_last_of("\\:");
  if (slash == std::string_view::npos) {
    std::string windows;
    machine.system().GetWindowsDirectory(windows);
    folders = {windows + "\\", windows + "\\COMMAND\\"};
  } else {
    folders = {std::string(name.substr(0, slash + 1))};
    base = name.substr(slash + 1);
  }
  bool hasExtension = base.find('.') != std::string_view::npos;
  for (const std::string& folder : folders) {
    if (hasExtension) {
      if (IsFile(machine, folder + std::string(base))) return folder + std::string(base);
      continue;
    }
    for (const char* extension : {".COM", ".EXE", ".BAT"}) {
      std::string candidate = folder + std::string(base) + extension;
      if (IsFile(machine, candidate)) return candidate;
    }
  }
  return {};
}

char BootDriveLetter(Machine& machine) {
  std::lock_guard guard(machine.config_mutex());
  if (auto value = machine.config().ProgramValue("CCBOOTDR", "boot"); value && !value->empty()) {
    // Only the first character of boot counts, upper-cased, so "d:" gives 'D'.
    return UpperCase(value->substr(0, 1))[0];
  }
  return 'C';
}

std::uint32_t RunBootDriveReporter(ProgramRun& run) {
  const char boot = BootDriveLetter(run.machine);
  std::string_view drive = TrimBlanks(run.arguments);
  if (!drive.empty()) {
    // With argument "A:" and boot drive C, the marker is A:\BFBOOT_C.TMP. Empty arguments write no
    // marker.
    std::string marker = std::string(1, drive[0]) + ":\\BFBOOT_" + boot + ".TMP";
    WriteWholeFile(run.machine.files(), marker, "");
  }
  return ConfiguredExitCode(run.machine, "CCBOOTDR");
}

}  // namespace plat::standin
