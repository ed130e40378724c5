/*
 * Runs ScanDisk on one drive as a separate program and blocks until it exits. The drive's lock is
 * released meanwhile so that ScanDisk can work on it.
 */
#include "restore/scan_disk.h"

#include <memory>
#include <string>

#include "cfx.h"
#include "diskservice/chkdsk.h"
#include "frame/drive_index.h"
#include "frame/error_log.h"
#include "frame/text_format.h"
#include "platform/processes.h"
#include "platform/system.h"

namespace cfx {

std::int32_t RunScanDisk(LibraryState& state, char letter) {
  plat::Machine& machine = state.machine;
  std::string windows;
  if (plat::Error error = machine.system().GetWindowsDirectory(windows)) {
    LogError(state, "Can't get Windows directory", "", error);
    return CFX_E_NO_WINDOWS_DIR;
  }
  if (windows.empty() || windows.back() != '\\') windows += '\\';
  const int drive = DriveIndex::OfLetter(letter).value_or(DriveIndex(-1)).value();
  KR_UnlockDrive(drive);
  const std::string commandLine = Format("%sscandskw %c: /n", windows.c_str(), letter);
  std::unique_ptr<plat::Process> process;
  if (plat::Error error = machine.processes().CreateProcess(
          commandLine, plat::creation::kNewProcessGroup, plat::show::kNormal, process)) {
    LogError(state, "Can't start program", commandLine, error);
    return CFX_E_CANT_START;
  }
  // No timeout: the lock is taken again only after ScanDisk has exited.
  process->Wait(plat::kInfinite);
  process.reset();
  KR_LockDrive(drive, 1);
  return 0;
}

}  // namespace cfx
