// What the machine offers the other stand-ins of a process: the checkpoint engine (engine/,
// libkrc32) and the disk service (diskservice/, libchkdsk). They are shared objects of their
// own, so libtvplatform.so exports these calls for them beside the platform's interfaces
// (docs/machine.md, section 10, describes the files and keys). `machine` is the current one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/exported.h"
#include "platform/machine.h"
#include "platform/standin/ini_text.h"

namespace plat::standin {

/// A file of the machine folder (engine.ini) as INI text; empty when it is missing.
TV_PLATFORM_API IniText ReadMachineFile(plat::Machine& machine, std::string_view name);
/// Replaces a file of the machine folder whole, so that other processes read either the old
/// text or the new one; false when it cannot be written.
TV_PLATFORM_API bool WriteMachineFile(plat::Machine& machine, std::string_view name,
                                      const IniText& text);
/// What tells one version of a file of the machine folder from another: its host inode, size
/// and times of last write and change, to the nanosecond.
struct MachineFileStamp {
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t writtenNs = 0;
  std::int64_t changedNs = 0;
  friend bool operator==(const MachineFileStamp&, const MachineFileStamp&) = default;
};
/// The stamp of a file of the machine folder, when it shows every change: nullopt when the file
/// is missing, or changed so lately (within 10 ms, or dated ahead) that the host's coarse file
/// times might not show a further change. A caller that keeps what it read of the file may keep
/// it for as long as the stamp stays the same; without a stamp it reads the file again.
TV_PLATFORM_API std::optional<MachineFileStamp> StampMachineFile(plat::Machine& machine,
                                                                 std::string_view name);
/// Appends one line (a line end is added) to <machine>/log/<name>.
TV_PLATFORM_API void AppendMachineLog(plat::Machine& machine, std::string_view name,
                                      std::string_view line);
/// Takes the machine lock `name` as Threads::TryMachineLock does, but waits while another
/// handle (of this process or another) holds it, sleeping a millisecond of machine time
/// between attempts. Any other error of TryMachineLock ends the wait with that error; the
/// machine closing ends it with kSharingViolation.
TV_PLATFORM_API Error WaitForMachineLock(plat::Machine& machine, std::string_view name,
                                         std::unique_ptr<MachineLock>& lock);
/// A number no other machine opened by this process has: what keeps per-process state of a
/// stand-in (a held drive lock) from passing to the next machine the process opens.
TV_PLATFORM_API std::uint64_t MachineSerial(plat::Machine& machine);

/// Sets the drives whose changes the machine tells the change hook (platform/file_changes.h),
/// for every process of the machine: bit n for drive A + n. The hook keeps it up to date.
TV_PLATFORM_API void WatchDrives(plat::Machine& machine, std::uint32_t drives);
/// The drives set so.
TV_PLATFORM_API std::uint32_t WatchedDrives(plat::Machine& machine);

/// The keys of a drive's section of machine.ini that stand for the world outside the product.
struct DriveOutside {
  bool lockedByOther = false;  ///< `locked_by_other`: another program holds the drive's lock
  bool diskError = false;      ///< `disk_error`: the disk check finds an error
};
/// The drive's keys as they are now; nullopt when the letter has no drive (no section, or
/// `type=absent`).
TV_PLATFORM_API std::optional<DriveOutside> ReadDriveOutside(plat::Machine& machine, char letter);

}  // namespace plat::standin
