// SYS.COM: `sys [source:] target:` makes a disk bootable by copying IO.SYS, MSDOS.SYS and
// COMMAND.COM from the root of the source drive (C: when only the target is given) to the root
// of the target. A file missing on the source, or a target that cannot be written, stops it
// before it copies anything. A non-zero `exit` in its `[program SYS]` section makes it fail
// with that code without copying.
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/standin/dos_path.h"
#include "platform/standin/drive_state.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"

namespace plat::standin {

namespace {

/// The system files in the order they are copied, with the attributes they get on the target.
struct SystemFile {
  const char* name;
  std::uint32_t attributes;
};
constexpr SystemFile kSystemFiles[] = {
    {"IO.SYS", attr::kReadOnly | attr::kHidden | attr::kSystem},
    {"MSDOS.SYS", attr::kReadOnly | attr::kHidden | attr::kSystem},
    {"COMMAND.COM", attr::kArchive},
};

/// The drive letters of the arguments ("C: A:"), upper case; 0 for a word that names none.
std::vector<char> DriveArguments(std::string_view arguments) {
  std::vector<char> letters;
  for (std::string_view rest = TrimBlanks(arguments); !rest.empty();) {
    const std::size_t end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    const char letter = UpperCase(word.substr(0, 1))[0];
    letters.push_back(word.size() == 2 && word[1] == ':' && letter >= 'A' && letter <= 'Z' ? letter
                                                                                           : 0);
    rest = end == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(end));
  }
  return letters;
}

/// True when the source holds the file as SYS looks for it: IO.SYS and MSDOS.SYS whatever their
/// attributes, COMMAND.COM only when it is not hidden.
bool OnSource(Files& files, const std::string& path, bool mayBeHidden) {
  std::uint32_t attributes = 0;
  if (files.GetAttributes(path, attributes) != err::kSuccess) return false;
  if ((attributes & attr::kDirectory) != 0) return false;
  return mayBeHidden || (attributes & attr::kHidden) == 0;
}

/// Why copying onto the target failed, in DOS's words.
std::string CopyFailure(Error error, char target, std::string_view name) {
  switch (error) {
    case err::kWriteProtect:
      return std::string("Write protect error writing drive ") + target;
    case err::kNotReady:
      return std::string("Not ready reading drive ") + target;
    default:
      return "Could not copy " + std::string(name) + " onto target disk";
  }
}

}  // namespace

std::uint32_t RunSys(ProgramRun& run) {
  Machine& machine = run.machine;
  Files& files = machine.files();
  const std::uint32_t configured = ConfiguredExitCode(machine, "SYS");
  if (configured != 0) {
    run.output = "System transfer not completed\r\n";
    return configured;
  }
  const std::vector<char> drives = DriveArguments(run.arguments);
  if (drives.empty() || drives.size() > 2) {
    run.output = drives.empty() ? "Required parameter missing\r\n" : "Too many parameters\r\n";
    return 1;
  }
  const char source = drives.size() == 2 ? drives[0] : 'C';
  const char target = drives.back();
  if (source == 0 || target == 0 || !ReadDriveState(machine, source).exists ||
      !ReadDriveState(machine, target).exists) {
    run.output = "Invalid drive specification\r\n";
    return 1;
  }
  for (const SystemFile& file : kSystemFiles) {
    const bool command = std::string_view(file.name) == "COMMAND.COM";
    if (!OnSource(files, std::string(1, source) + ":\\" + file.name, !command)) {
      run.output = command ? "Could not copy COMMAND.COM onto target disk\r\n"
                           : "No system on default drive\r\n";
      return 1;
    }
  }
  if (Error error = CheckDriveWritable(ReadDriveState(machine, target))) {
    run.output = CopyFailure(error, target, kSystemFiles[0].name) + "\r\n";
    return 1;
  }
  for (const SystemFile& file : kSystemFiles) {
    const std::string to = std::string(1, target) + ":\\" + file.name;
    // A system file already there is read-only; SYS writes over it all the same.
    if (PathExists(files, to)) files.SetAttributes(to, attr::kNormal);
    Error error = files.CopyFile(std::string(1, source) + ":\\" + file.name, to, false);
    if (error == err::kSuccess) error = files.SetAttributes(to, file.attributes);
    if (error != err::kSuccess) {
      run.output = CopyFailure(error, target, file.name) + "\r\n";
      return 1;
    }
  }
  run.output = "System transferred\r\n";
  return 0;
}

}  // namespace plat::standin
