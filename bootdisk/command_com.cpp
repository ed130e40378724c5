/*
 * Keeps C:\COMMAND.COM findable while the boot disk is made, then puts it back. PrepareCommandCom
 * records in the boot disk state whether it copied the file in and whether it cleared a hidden
 * attribute. RestoreCommandCom undoes just what those flags say, so the two are called as a pair
 * around the work.
 */
#include "bootdisk/command_com.h"

#include <string>

#include "frame/folder_removal.h"
#include "platform/files.h"

namespace cfx {
namespace {

constexpr std::string_view kCommandCom = "C:\\COMMAND.COM";

}  // namespace

void PrepareCommandCom(LibraryState& state, std::string_view windowsFolder) {
  plat::Files& files = state.machine.files();
  BootDiskState& bootDisk = state.bootDisk;
  // Cleared first so that a failed copy or a visible file leaves nothing from an earlier run for
  // RestoreCommandCom to undo.
  bootDisk.commandComCopied = false;
  bootDisk.commandComAttributesChanged = false;
  if (!plat::PathExists(files, kCommandCom)) {
    bootDisk.commandComCopied = files.CopyFile(std::string(windowsFolder) + "COMMAND.COM",
                                               kCommandCom, false) == plat::err::kSuccess;
  }
  std::uint32_t attributes = plat::attr::kInvalid;
  files.GetAttributes(kCommandCom, attributes);
  bootDisk.savedCommandComAttributes = attributes;
  // kInvalid is ruled out before kHidden is tested, so a failed query is never taken for a hidden
  // file.
  if (attributes != plat::attr::kInvalid && (attributes & plat::attr::kHidden) != 0) {
    files.SetAttributes(kCommandCom, plat::attr::kNormal);
    bootDisk.commandComAttributesChanged = true;
  }
}

void RestoreCommandCom(LibraryState& state) {
  BootDiskState& bootDisk = state.bootDisk;
  if (bootDisk.commandComCopied) {
    // The copy takes the attributes of the Windows folder's file, read-only as a rule: a plain
    // delete would leave it behind.
    DeleteFileForced(state, kCommandCom, bootDisk.savedCommandComAttributes);
  } else if (bootDisk.commandComAttributesChanged) {
    state.machine.files().SetAttributes(kCommandCom, bootDisk.savedCommandComAttributes);
  }
  // Cleared so that a second call changes nothing.
  bootDisk.commandComCopied = false;
  bootDisk.commandComAttributesChanged = false;
}

}  // namespace cfx
