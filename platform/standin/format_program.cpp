// FORMAT.COM: quick-formats a removable disk. It reads its answers from its standard input as
// key strokes (a `<` redirection), writes what DOS's FORMAT writes, and empties the disk; a
// disk it cannot format it leaves as it is, saying why. Its `[program FORMAT]` section can set
// the text it writes instead (`output`) and its exit code (`exit`).
#include <cstdio>
#include <memory>
#include <optional>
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

constexpr char kEnter = '\r';
constexpr char kCtrlC = 0x03;

/// The answers of standard input, one key at a time.
class Keys {
 public:
  explicit Keys(std::string_view input) : input_(input) {}
  /// The next key, or nullopt when the input has ended.
  std::optional<char> Next() {
    if (at_ >= input_.size()) return std::nullopt;
    return input_[at_++];
  }

 private:
  std::string_view input_;
  std::size_t at_ = 0;
};

/// How an answer ended: a line given with Enter, a Ctrl-C, or no more input.
enum class Answer { kLine, kBreak, kEnded };

/// Reads keys up to Enter, as DOS reads a line; a line feed is no key.
Answer ReadLine(Keys& keys, std::string& line) {
  line.clear();
  while (auto key = keys.Next()) {
    if (*key == kEnter) return Answer::kLine;
    if (*key == kCtrlC) return Answer::kBreak;
    if (*key != '\n') line += *key;
  }
  return Answer::kEnded;
}

/// "1.44M", "720K": the size DOS names a disk by.
std::string CapacityName(std::uint64_t kb) {
  switch (kb) {
    case 1200:
      return "1.2M";
    case 1440:
      return "1.44M";
    case 2880:
      return "2.88M";
    default:
      return std::to_string(kb) + "K";
  }
}

/// A number with thousands separators, right-aligned in `width` characters.
std::string Figure(std::uint64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

/// What FORMAT says when the disk cannot be formatted, ending with "Format terminated.".
std::string Terminated(std::string_view why) {
  return std::string(why) + "\r\nFormat terminated.\r\n";
}

/// Why a disk error stops the format, in DOS's words.
std::string DiskError(Error error, char letter) {
  switch (error) {
    case err::kWriteProtect:
      return Terminated("Attempted write-protect violation");
    case err::kNotReady:
      return Terminated(std::string("Drive ") + letter + ": is not ready.");
    default:
      return Terminated("Invalid media or Track 0 bad - disk unusable.");
  }
}

/// Removes everything in `folder` (a root or below), read-only and hidden files too.
Error Empty(Files& files, const std::string& folder) {
  std::vector<FindData> entries;
  Error error = files.Find(folder + "\\*.*", entries);
  if (error == err::kFileNotFound) return err::kSuccess;
  if (error != err::kSuccess) return error;
  for (const FindData& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string path = folder + "\\" + entry.name;
    if ((entry.attributes & attr::kReadOnly) != 0) {
      if ((error = files.SetAttributes(path, attr::kNormal))) return error;
    }
    if ((entry.attributes & attr::kDirectory) != 0) {
      if ((error = Empty(files, path)) || (error = files.RemoveDirectory(path))) return error;
    } else if ((error = files.DeleteFile(path))) {
      return error;
    }
  }
  return err::kSuccess;
}

/// The figures DOS shows after a format, from the drive's free space now.
std::string DiskFigures(Machine& machine, const std::string& root) {
  DiskFreeSpace space;
  VolumeInformation volume;
  machine.volumes().GetDiskFreeSpace(root, space);
  machine.volumes().GetVolumeInformation(root, volume);
  const std::uint64_t unit = std::uint64_t{space.bytesPerSector} * space.sectorsPerCluster;
  char serial[10];
  std::snprintf(serial, sizeof serial, "%04X-%04X", volume.serialNumber >> 16,
                volume.serialNumber & 0xFFFF);
  return "\r\n" + Figure(unit * space.totalClusters, 12) + " bytes total disk space\r\n" +
         Figure(unit * space.freeClusters, 12) + " bytes available on disk\r\n\r\n" +
         Figure(unit, 12) + " bytes in each allocation unit.\r\n" + Figure(space.freeClusters, 12) +
         " allocation units available on disk.\r\n\r\n" + "Volume Serial Number is " + serial +
         "\r\n";
}

/// One quick format of the disk in the drive with that letter, after its Enter was read:
/// empties the disk unless it is missing, write-protected or held by another program.
/// False when the format stopped (its reason is in `out`).
bool QuickFormat(Machine& machine, char letter, std::string& out) {
  const DriveState drive = ReadDriveState(machine, letter);
  bool lockedByOther = false;
  std::uint64_t capacityKb = 0;
  {
    std::lock_guard guard(machine.config_mutex());
    if (const DriveConfig* config = machine.config().drive(letter)) {
      lockedByOther = config->lockedByOther;
      capacityKb = config->capacityKb;
    }
  }
  out += "\r\nChecking existing disk format.\r\n";
  if (Error error = CheckDriveWritable(drive)) {
    out += DiskError(error, letter);
    return false;
  }
  std::unique_ptr<MachineLock> lock;
  const std::string lockName = std::string("drive-") + letter;
  if (lockedByOther || machine.threads().TryMachineLock(lockName, lock) != err::kSuccess) {
    out += Terminated("The drive is currently in use by another application.");
    return false;
  }
  out += "QuickFormatting " + CapacityName(capacityKb) + "\r\n";
  const std::string root = std::string(1, letter) + ":";
  if (Error error = Empty(machine.files(), root)) {
    out += DiskError(error, letter);
    return false;
  }
  out += "Format complete.\r\n";
  return true;
}

}  // namespace

std::uint32_t RunFormat(ProgramRun& run) {
  Machine& machine = run.machine;
  const std::uint32_t exitCode = ConfiguredExitCode(machine, "FORMAT");
  std::optional<std::string> configured;
  {
    std::lock_guard guard(machine.config_mutex());
    configured = machine.config().ProgramValue("FORMAT", "output");
  }
  if (configured && !configured->empty()) {
    run.output = *configured + "\r\n";
    return exitCode;
  }

  const std::string_view drive = TrimBlanks(run.arguments);
  const char letter = drive.size() >= 2 && drive[1] == ':' ? UpperCase(drive.substr(0, 1))[0] : 0;
  if (letter < 'A' || letter > 'Z' || !ReadDriveState(machine, letter).exists) {
    run.output = "Invalid drive specification\r\n";
    return exitCode;
  }
  if (ReadDriveState(machine, letter).type != DriveType::kRemovable) {
    run.output = Terminated(std::string("Cannot format drive ") + letter +
                            ": here: only removable disks are formatted.");
    return exitCode;
  }

  Keys keys(run.input);
  std::string& out = run.output;
  std::string line;
  Answer answer = Answer::kLine;
  for (;;) {
    out += std::string("Insert new diskette for drive ") + letter +
           ":\r\nand press ENTER when ready...";
    if ((answer = ReadLine(keys, line)) != Answer::kLine) break;
    if (!QuickFormat(machine, letter, out)) return exitCode;
    out += "\r\nVolume label (11 characters, ENTER for none)? ";
    if ((answer = ReadLine(keys, line)) != Answer::kLine) break;
    out += "\r\n" + DiskFigures(machine, std::string(1, letter) + ":\\") +
           "\r\nQuickFormat another (Y/N)?";
    if ((answer = ReadLine(keys, line)) != Answer::kLine) break;
    out += "\r\n";
    if (line.empty() || (line[0] != 'Y' && line[0] != 'y')) return exitCode;
    out += "\r\n";
  }
  // A question left without its answer: Ctrl-C breaks off, the end of the input aborts.
  out += answer == Answer::kBreak ? "^C\r\n" : "\r\nAborting.\r\n";
  return exitCode;
}

}  // namespace plat::standin
