// The floppy drive the boot disk is made in, and the look at it that tells whether a disk is in.
#pragma once

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// The floppy letter: the first character of bootFloppyDrive in cpc.ini (default "A"),
/// upper-cased; A when it is no letter A to Z.
char ReadFloppyLetter(LibraryState& state);

/// The drive index of a floppy letter A to Z, for the drive queries; -1 (no drive) for another.
int FloppyDriveIndex(char letter);

/// Asks the floppy drive for its volume information and its free space: 0 when both answer,
/// else the system error of the query that failed (21 when no disk is in the drive).
plat::Error ProbeFloppy(LibraryState& state, char letter);

}  // namespace cfx
