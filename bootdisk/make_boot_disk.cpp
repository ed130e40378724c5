#include "bootdisk/make_boot_disk.h"

#include <memory>
#include <string>

#include "bootdisk/command_com.h"
#include "bootdisk/dos_command.h"
#include "bootdisk/floppy_drive.h"
#include "bootdisk/floppy_room.h"
#include "bootdisk/format_output.h"
#include "cfx.h"
#include "drives/drive_params.h"
#include "engine/krc32.h"
#include "frame/error_log.h"
#include "frame/file_creation.h"
#include "frame/folder_creation.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

/// The size of the caption and the texts, as buffers that receive them.
constexpr std::size_t kTextSize = 200;

/// The answers `format` reads: Y, Enter, Enter (no volume label), Ctrl-C (no second disk),
/// Enter.
constexpr std::string_view kFormatAnswers = "Y\r\r\x03\r";
/// The whole AUTOEXEC.BAT of the boot disk.
constexpr std::string_view kAutoexec = "crestore\r\n";

/// Where the procedure works: the Windows folder (with its final backslash) and the paths of
/// its working files in the temporary folder.
struct WorkPaths {
  std::string windows;
  std::string formatIn;
  std::string formatOut;
  std::string sysIt;
};

std::string InFolder(std::string_view folder, std::string_view name) {
  return WithBackslash(folder) + std::string(name);
}

/// The temporary folder to work in: the system's, created with its missing parents when it does
/// not exist, or the root of its drive when it cannot be.
std::string SettleTempFolder(LibraryState& state, const std::string& temp) {
  std::string folder = temp;
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  if (plat::PathExists(state.machine.files(), folder) ||
      CreateFolderPath(state, folder) == plat::err::kSuccess) {
    return temp;
  }
  return temp.substr(0, 3);
}

std::int32_t FindWorkPaths(LibraryState& state, WorkPaths& paths) {
  plat::System& system = state.machine.system();
  if (const plat::Error error = system.GetWindowsDirectory(paths.windows)) {
    LogError(state, "Can't get Windows directory", "", error);
    return CFX_E_NO_WINDOWS_DIR;
  }
  paths.windows = WithBackslash(paths.windows);
  std::string temp;
  if (const plat::Error error = system.GetTempPath(temp)) {
    LogError(state, "Can't get temp path", "", error);
    return CFX_E_NO_TEMP_DIR;
  }
  temp = SettleTempFolder(state, temp);
  paths.formatIn = InFolder(temp, "FormatIn.txt");
  paths.formatOut = InFolder(temp, "FormatOut.txt");
  paths.sysIt = InFolder(temp, "SysIt.bat");
  return 0;
}

/// Asks for a disk until the floppy drive answers a free-space query and has its disk in:
/// 0, or -1000 when the user cancels.
std::int32_t WaitForDisk(LibraryState& state, plat::HWnd dialog, char floppy,
                         const std::string& caption) {
  plat::Ui& ui = state.machine.ui();
  for (;;) {
    CFX_DriveParams params{};
    if (CFX_GetDriveParams(state, FloppyDriveIndex(floppy), params) == 0 &&
        ProbeFloppy(state, floppy) != plat::err::kNotReady) {
      return 0;
    }
    // A box that cannot be shown cannot be answered: asking again would spin for ever.
    if (ui.MessageBox(dialog, FormatString(StringId::kInsertPreformattedDisk, kTextSize, floppy),
                      caption, plat::mb::kOkCancel) != plat::id::kOk) {
      return CFX_E_CANCELLED;
    }
  }
}

/// Creates or empties `path` and writes `text` into it: 0; -1012 when the creation fails with
/// the write-protect error, -1005 when it fails otherwise, -1007 when the write fails; logged.
std::int32_t WriteWorkFile(LibraryState& state, const std::string& path, std::string_view text) {
  std::unique_ptr<plat::File> file;
  if (const plat::Error error = CreateFileForWriting(state, path, "Unable to create file:", file)) {
    return error == plat::err::kWriteProtect ? CFX_E_WRITE_PROTECTED : CFX_E_CREATE;
  }
  return WriteFileText(state, *file, path, text);
}

/// The answers for `format`: -1015 when they cannot be written.
std::int32_t WriteFormatAnswers(LibraryState& state, const std::string& path) {
  std::unique_ptr<plat::File> file;
  std::uint32_t written = 0;
  if (state.machine.files().Open(path, plat::access::kWrite, plat::share::kNone,
                                 plat::Disposition::kCreateAlways, plat::attr::kNormal, file) ||
      file->Write(kFormatAnswers, written) || written != kFormatAnswers.size()) {
    return CFX_E_FORMAT_INPUT;
  }
  return 0;
}

/// Formats the disk with `format`, its answers given from FormatIn.txt and its output read back
/// from FormatOut.txt; the engine hides while the command runs.
std::int32_t FormatDisk(LibraryState& state, plat::HWnd dialog, char floppy, WorkPaths& paths) {
  plat::Ui& ui = state.machine.ui();
  CPC_Hide();
  if (WriteFormatAnswers(state, paths.formatIn) != 0) {
    state.machine.files().DeleteFile(paths.formatIn);
    CPC_Identify();
    return CFX_E_FORMAT_INPUT;
  }
  const plat::HWnd text = ui.GetDlgItem(dialog, boot_disk_dialog::kText);
  ui.SetWindowLongPtr(text, plat::gwlp::kStyle,
                      ui.GetWindowLongPtr(text, plat::gwlp::kStyle) |
                          static_cast<std::intptr_t>(plat::ss::kCenterImage));
  ui.SetWindowText(text, FormatString(StringId::kFormattingDisk, kTextSize, floppy));
  const std::int32_t result = RunDosCommand(
      state, paths.windows,
      Format("format %c: /q <%s >%s", floppy, paths.formatIn.c_str(), paths.formatOut.c_str()),
      DosCommand::kProgram);
  state.machine.files().DeleteFile(paths.formatIn);
  CPC_Identify();
  if (result != 0) return result;
  return ReadFormatOutput(state, paths.formatOut);
}

/// Makes the disk bootable with `sys` from C:, run from SysIt.bat, which leaves the folder
/// sys.ok in the floppy's root when `sys` succeeded: -1020 when it did not.
std::int32_t TransferSystem(LibraryState& state, plat::HWnd dialog, char floppy, WorkPaths& paths) {
  plat::Files& files = state.machine.files();
  state.machine.ui().SetDlgItemText(dialog, boot_disk_dialog::kText,
                                    LoadString(StringId::kCopyingSystemFiles, kTextSize));
  const std::string batch =
      Format("%scommand\\sys %c: %c:\r\nif errorlevel = 1 goto out\r\nmd %c:\\sys.ok\r\n:out",
             paths.windows.c_str(), 'C', floppy, floppy);
  if (const std::int32_t result = WriteWorkFile(state, paths.sysIt, batch)) return result;
  PrepareCommandCom(state, paths.windows);
  const std::int32_t result =
      RunDosCommand(state, paths.windows, paths.sysIt, DosCommand::kBatchFile);
  files.DeleteFile(paths.sysIt);
  RestoreCommandCom(state);
  if (result != 0) return result;

  const std::string sysOk = Format("%c:\\sys.ok", floppy);
  std::uint32_t attributes = 0;
  if (files.GetAttributes(sysOk, attributes) != plat::err::kSuccess ||
      (attributes & plat::attr::kDirectory) == 0) {
    return CFX_E_BAD_MEDIA;
  }
  files.RemoveDirectory(sysOk);
  return 0;
}

/// Copies the restore program and its table file from the install folder onto the floppy.
std::int32_t CopyRestoreFiles(LibraryState& state, char floppy, const std::string& installPath) {
  for (const char* name : {"crestore.exe", "ccxtable.bin"}) {
    const std::string source = installPath + "\\" + name;
    if (const plat::Error error =
            state.machine.files().CopyFile(source, Format("%c:\\%s", floppy, name), false)) {
      LogError(state, "Can't copy file ", source, error);
      return CFX_E_COPY;
    }
  }
  return 0;
}

}  // namespace

std::int32_t MakeBootDisk(LibraryState& state, plat::HWnd dialog) {
  const char floppy = state.bootDisk.floppyLetter;
  const std::string installPath = state.bootDisk.dialogInstallPath;
  const std::string autoexec = Format("%c:\\AUTOEXEC.BAT", floppy);
  WorkPaths paths;
  if (const std::int32_t result = FindWorkPaths(state, paths)) return result;
  const std::string product(kProductName);
  const std::string caption = FormatString(StringId::kBootDiskCaption, kTextSize, product.c_str());

  if (const std::int32_t result = WaitForDisk(state, dialog, floppy, caption)) return result;
  // A write test: only a write-protected disk stops the procedure before the format.
  if (WriteWorkFile(state, autoexec, kAutoexec) == CFX_E_WRITE_PROTECTED) {
    return CFX_E_WRITE_PROTECTED;
  }
  if (const std::int32_t result = FormatDisk(state, dialog, floppy, paths)) return result;
  if (const std::int32_t result = TransferSystem(state, dialog, floppy, paths)) return result;
  // The system files are on the floppy already and count again: the check is that strict.
  if (const std::int32_t result = CheckFloppyRoom(state, floppy, paths.windows, installPath)) {
    return result;
  }
  state.machine.ui().SetDlgItemText(dialog, boot_disk_dialog::kText,
                                    LoadString(StringId::kCopyingFiles, kTextSize));
  if (const std::int32_t result = WriteWorkFile(state, autoexec, kAutoexec)) return result;
  return CopyRestoreFiles(state, floppy, installPath);
}

}  // namespace cfx
