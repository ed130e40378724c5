// What machine.ini says of a drive right now (a disk can be taken out while the machine runs),
// and the errors that follow from it for the calls that touch the drive.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/volumes.h"

namespace plat::standin {

class Machine;

struct DriveState {
  bool exists = false;  ///< a [drive X] section whose type is not `absent`
  DriveType type = DriveType::kNoRootDir;
  bool media = true;  ///< removable and CD-ROM drives: a disk is in the drive
  bool writeProtected = false;
};

DriveState ReadDriveState(Machine& machine, char letter);

/// kPathNotFound for a drive that does not exist, kNotReady for a drive without its disk.
Error CheckDriveReady(const DriveState& drive);
/// As CheckDriveReady, then kWriteProtect for a write-protected disk or a CD-ROM.
Error CheckDriveWritable(const DriveState& drive);

}  // namespace plat::standin
