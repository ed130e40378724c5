// What the stand-in engine and disk service (krc32.dll, chkdsk.dll) use of the machine, on
// Windows: their files live in the machine folder (Win32Machine::folder()), whose machine.ini
// holds only the `[drive X]` keys that stand for the world outside the product.
#include "platform/standin/companions.h"

#include <mutex>
#include <string>

#include "platform/win32/win32_machine.h"

namespace plat::standin {

namespace {

std::mutex logMutex;

std::string MachinePath(plat::Machine& machine, std::string_view name) {
  return static_cast<win32::Win32Machine&>(machine).folder() + "\\" + std::string(name);
}

}  // namespace

IniText ReadMachineFile(plat::Machine& machine, std::string_view name) {
  std::string text;
  if (ReadWholeFile(machine.files(), MachinePath(machine, name), text) != err::kSuccess) {
    text.clear();
  }
  return IniText(text, IniText::Options{true, "\r\n"});
}

bool WriteMachineFile(plat::Machine& machine, std::string_view name, const IniText& text) {
  // A new file beside the old one, then one replacing move: readers see one or the other.
  Files& files = machine.files();
  const std::string path = MachinePath(machine, name);
  std::string temporary;
  if (files.GetTempFileName(static_cast<win32::Win32Machine&>(machine).folder(), "TV", 0,
                            temporary) != err::kSuccess) {
    return false;
  }
  if (WriteWholeFile(files, temporary, text.Text()) != err::kSuccess ||
      files.ReplaceFile(temporary, path) != err::kSuccess) {
    files.DeleteFile(temporary);
    return false;
  }
  return true;
}

std::optional<MachineFileStamp> StampMachineFile(plat::Machine&, std::string_view) {
  // FAT keeps times to two seconds and has no inode: no stamp could show every change, so the
  // callers read the file again each time.
  return std::nullopt;
}

void AppendMachineLog(plat::Machine& machine, std::string_view name, std::string_view line) {
  std::lock_guard guard(logMutex);
  std::unique_ptr<File> file;
  if (machine.files().Open(MachinePath(machine, "log\\" + std::string(name)), access::kWrite,
                           share::kRead | share::kWrite, Disposition::kOpenAlways, attr::kNormal,
                           file) != err::kSuccess) {
    return;
  }
  std::string text(line);
  text += "\r\n";
  std::uint32_t written = 0;
  if (file->Seek(0, SeekOrigin::kEnd, nullptr) == err::kSuccess) file->Write(text, written);
}

Error WaitForMachineLock(plat::Machine& machine, std::string_view name,
                         std::unique_ptr<MachineLock>& lock) {
  for (;;) {
    Error e = machine.threads().TryMachineLock(name, lock);
    if (e != err::kSharingViolation) return e;
    machine.threads().Sleep(1);
  }
}

std::uint64_t MachineSerial(plat::Machine&) {
  // One machine for the life of the process.
  return 1;
}

std::optional<DriveOutside> ReadDriveOutside(plat::Machine& machine, char letter) {
  const std::string root = std::string(1, letter) + ":\\";
  const DriveType type = machine.volumes().GetDriveType(root);
  if (type == DriveType::kUnknown || type == DriveType::kNoRootDir) return std::nullopt;
  const IniText ini = ReadMachineFile(machine, "machine.ini");
  const std::string section = std::string("drive ") + letter;
  return DriveOutside{ini.Get(section, "locked_by_other").value_or("0") == "1",
                      ini.Get(section, "disk_error").value_or("0") == "1"};
}

void WatchDrives(plat::Machine&, std::uint32_t) {
  // Windows' own files tell no hook: nothing is recorded there.
}

std::uint32_t WatchedDrives(plat::Machine&) {
  return 0;
}

}  // namespace plat::standin
