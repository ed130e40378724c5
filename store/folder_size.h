// How much room a checkpoint folder takes on its drive: the drive's allocation unit, the bytes a
// tree of files occupies in whole units, and a checkpoint folder's size in KB.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/library_state.h"
#include "platform/types.h"

namespace cfx {

/// The allocation unit of the drive with that letter into `unit`: 512 on a compressed volume
/// (file-system flag 0x10 or 0x8000), else the extended drive parameter block's bytes per
/// sector shifted by its cluster shift, else sectors per cluster x bytes per sector. The error
/// of the volume-information or free-space query of the drive's root when either fails.
plat::Error QueryClusterSize(LibraryState& state, char letter, std::uint32_t& unit);

/// The allocation unit of the drive with that letter in bytes, or the system error of the
/// query that failed (21 for a drive without its disk): QueryClusterSize in one value.
std::uint32_t GetClusterSize(LibraryState& state, char letter);

/// The bytes the files under `folder` occupy, at every level: each file's size (its low 32
/// bits) rounded up to a whole multiple of `unit` (a unit of 0 rounds nothing), summed in
/// unsigned 32 bits. 0 for a folder that cannot be searched.
std::uint32_t SumAllocatedSize(LibraryState& state, std::string_view folder, std::uint32_t unit);

/// The allocation unit SizeCheckpointFolder sizes with: QueryClusterSize's, or 0 (the files
/// count at their own sizes) when the drive cannot be queried.
std::uint32_t AllocationUnitOf(LibraryState& state, char letter);

/// The size in KB, rounded down, of the live folder of checkpoint `number` on the drive with
/// that letter, in whole units of AllocationUnitOf the drive: 0 when the folder holds nothing
/// or does not exist.
std::uint32_t SizeCheckpointFolder(LibraryState& state, char letter, std::int32_t number);

/// The same with the drive's allocation unit known already: what sizes many folders of one
/// drive without asking the drive each time.
std::uint32_t SizeCheckpointFolder(LibraryState& state, char letter, std::int32_t number,
                                   std::uint32_t unit);

}  // namespace cfx
