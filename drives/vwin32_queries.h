// Drive queries through the \\.\vwin32 device of Windows 95 and 98. On Windows NT the device
// does not exist and every query fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/drive_index.h"
#include "frame/library_state.h"

namespace cfx {

/// Size of the buffer of GetExtendedDpb: a 16-bit length, then the extended drive parameter
/// block (bytes per sector at offset 4, 16 bits; cluster shift at offset 7).
inline constexpr std::size_t kExtendedDpbSize = 63;

/// 1 when `drive` is tied to another drive (Get Drive Map Info reports a non-empty
/// associated drive map, as for a compressed volume and its host), else 0, failures included.
std::int32_t HasAssociatedDrive(LibraryState& state, DriveIndex drive);

/// Get Extended DPB for drive number `driveNumber` (1 for A:) into `buffer`: 1 on success,
/// else 0.
std::int32_t GetExtendedDpb(LibraryState& state, int driveNumber,
                            std::span<std::uint8_t, kExtendedDpbSize> buffer);

}  // namespace cfx
