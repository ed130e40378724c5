// The engine's recording: every change made through the machine's files on a monitored drive
// is told to it first (platform/file_changes.h), and it keeps in the current checkpoint's folder
// on that drive what undoing the change needs: the change in CPC.LOG, and, at a file's first
// change, its content as it was when the checkpoint began in FILES\. Closing the checkpoint adds
// DIRS\*.DIR, the folders it touched. docs/machine.md section 10 gives the whole format.
#pragma once

#include <string_view>

namespace plat {
class Machine;
}

namespace krc32 {

/// Closes the recording of the checkpoint whose folder on drive `drive` is `folder`: makes sure
/// its CPC.LOG exists and writes the .DIR files of the folders the log names. Takes the drive's
/// recording lock, so that no change is recorded into the folder meanwhile.
void CloseRecording(plat::Machine& machine, int drive, std::string_view folder);

}  // namespace krc32
