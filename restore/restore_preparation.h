// Preparing a restore of the whole machine and handing it to the DOS restore program CRESTORE,
// which runs from AUTOEXEC.BAT at the next start. The hand-over is files only, written in this
// order: the command file CRESTORE.CMX in the install folder, the stubs MSDOS.KR, CONFIG.KR and
// AUTOEXEC.KR in the checkpoint root of the boot drive (when that drive is monitored), the
// CRESTORE line at the top of AUTOEXEC.BAT; once the user confirms the restart, CRESTORE.CMX
// becomes CRESTORE.CMD and the machine restarts.
#pragma once

#include <cstdint>
#include <string>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// The restore command line: "[-v ]-r<target> -c<current> -n<current + 2> -d<monitored drives,
/// hex> -i<install path> -p<checkpoint root>" and CR LF.
std::string RestoreCommandLine(const LibraryState& state, std::int32_t target, bool vSwitch);

/// Writes the files of a restore to checkpoint `target`, stopping at the first failure, whose
/// code it returns: the pre-restore check (CheckDrives) towards `target`, CRESTORE.CMX, the boot
/// file stubs, the CRESTORE line in AUTOEXEC.BAT. Files written before a failure stay.
std::int32_t PrepareRestoreFiles(LibraryState& state, std::int32_t target, bool vSwitch);

/// The whole preparation, with the timer's work held off meanwhile: waits for the
/// new-checkpoint mutex, locks `drives` (kAllDrives: the monitored ones; a drive that cannot be
/// locked is said in a box and nothing is written), asks the user to confirm, prepares the files
/// and asks to restart; on OK calls CFX_Restore. A failure is shown with its code, a cancelled
/// check not at all. The boxes are owned by `owner`. The drives are unlocked and the mutex
/// released before it returns, also after the restart was requested.
void CFX_PrepareRestore(LibraryState& state, plat::HWnd owner, std::uint32_t drives,
                        std::int32_t target, std::int32_t vSwitch);

/// Puts the prepared command file in place (CRESTORE.CMX renamed to CRESTORE.CMD, a CRESTORE.CMD
/// left from before deleted first), marks the restart pending, waits until drive A: is empty and
/// asks the system to restart: 0. When the rename fails: logged, said in a box owned by the owner
/// window, -1.
std::int32_t CFX_Restore(LibraryState& state);

}  // namespace cfx
