/*
 * Works out the space checkpoint folders take on a drive. QueryClusterSize finds the allocation
 * unit from the compression flags, from the extended drive parameter block, or from the free-space
 * figures. SumAllocatedSize walks a folder tree and rounds each file up to that unit.
 * SizeCheckpointFolder joins the two and gives the result in KB. GetClusterSize passes query
 * errors back in place of the unit, while AllocationUnitOf turns them into a unit of 0.
 */
#include "store/folder_size.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "drives/vwin32_queries.h"
#include "frame/checkpoint_paths.h"
#include "frame/drive_index.h"
#include "platform/files.h"
#include "platform/volumes.h"

namespace cfx {
namespace {

/// Offsets in the buffer of GetExtendedDpb.
constexpr std::size_t kBytesPerSectorOffset = 4;  // 16 bits
// This byte is the cluster shift, sectors per cluster as a power of two. For example, 512-byte
// sectors with shift 3 make a 4096-byte unit.
constexpr std::size_t kClusterShiftOffset = 7;

bool IsDotEntry(const std::string& name) {
  return name == "." || name == "..";
}

}  // namespace

plat::Error QueryClusterSize(LibraryState& state, char letter, std::uint32_t& unit) {
  plat::Volumes& volumes = state.machine.volumes();
  const std::string root{letter, ':', '\\'};
  plat::VolumeInformation info;
  if (const plat::Error error = volumes.GetVolumeInformation(root, info)) return error;
  plat::DiskFreeSpace space;
  if (const plat::Error error = volumes.GetDiskFreeSpace(root, space)) return error;
  if ((info.fileSystemFlags &
       (plat::fsflags::kFileCompression | plat::fsflags::kVolumeIsCompressed)) != 0) {
    unit = 512;
    return plat::err::kSuccess;
  }
  std::array<std::uint8_t, kExtendedDpbSize> dpb{};
  const std::optional<DriveIndex> drive = DriveIndex::OfLetter(letter);
  // The drive number passed is 1 for A:, 2 for B: and so on, and 0 for a letter outside A to Z.
  // Only a result of 1 is used.
  if (GetExtendedDpb(state, drive ? drive->value() + 1 : 0, dpb) == 1) {
    const std::uint32_t bytesPerSector =
        dpb[kBytesPerSectorOffset] | std::uint32_t{dpb[kBytesPerSectorOffset + 1]} << 8;
    const std::uint32_t shift = dpb[kClusterShiftOffset];
    // A shift beyond 31 cannot come from a real drive; the plain query answers then.
    if (shift < 32) {
      unit = bytesPerSector << shift;
      return plat::err::kSuccess;
    }
  }
  // When the block cannot be used, the free-space figures give the unit. For example, 8 sectors
  // per cluster of 512 bytes give 4096.
  unit = space.sectorsPerCluster * space.bytesPerSector;
  return plat::err::kSuccess;
}

std::uint32_t GetClusterSize(LibraryState& state, char letter) {
  std::uint32_t unit = 0;
  const plat::Error error = QueryClusterSize(state, letter, unit);
  return error != plat::err::kSuccess ? error : unit;
}

std::uint32_t SumAllocatedSize(LibraryState& state, std::string_view folder, std::uint32_t unit) {
  const std::string path(folder);
  std::vector<plat::FindData> entries;
  if (state.machine.files().FindEx(path + "\\*.*", plat::FindDetail::kStatus, entries) !=
      plat::err::kSuccess) {
    return 0;
  }
  std::uint32_t sum = 0;
  for (const plat::FindData& entry : entries) {
    if ((entry.attributes & plat::attr::kDirectory) != 0) {
      // Each subfolder is summed by recursion at every depth. Skipping . and .. keeps the walk
      // from revisiting the same folder or its parent.
      if (!IsDotEntry(entry.name)) sum += SumAllocatedSize(state, path + "\\" + entry.name, unit);
      continue;
    }
    // Only the low 32 bits of the size are kept. They are widened to 64 bits so that rounding up
    // cannot overflow before the cast back. With a unit of 4096, a 5000-byte file counts as 8192.
    std::uint64_t size = static_cast<std::uint32_t>(entry.size);
    if (unit != 0) size = (size + unit - 1) / unit * unit;
    sum += static_cast<std::uint32_t>(size);
  }
  return sum;
}

std::uint32_t AllocationUnitOf(LibraryState& state, char letter) {
  std::uint32_t unit = 0;
  // An error code is no allocation unit: without one the files count at their own sizes.
  if (QueryClusterSize(state, letter, unit) != plat::err::kSuccess) return 0;
  return unit;
}

std::uint32_t SizeCheckpointFolder(LibraryState& state, char letter, std::int32_t number) {
  return SizeCheckpointFolder(state, letter, number, AllocationUnitOf(state, letter));
}

std::uint32_t SizeCheckpointFolder(LibraryState& state, char letter, std::int32_t number,
                                   std::uint32_t unit) {
  // A folder that is missing or holds nothing sums to 0, as it should.
  const std::optional<DriveIndex> drive = DriveIndex::OfLetter(letter);
  // A letter without a drive index gives an empty path, so nothing is searched and the size is 0.
  const std::string folder = drive ? CheckpointFolder(state, *drive, number) : std::string();
  // Dividing by 1024 rounds down: 8192 bytes give 8 KB, and 1000 bytes give 0.
  return folder.empty() ? 0 : SumAllocatedSize(state, folder, unit) / 1024;
}

}  // namespace cfx
