// Space figures as people read them, and sizes as people write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

/// A size in KB (1024 bytes) in the largest unit that keeps it at least 1: "0 KB", "512 KB",
/// "1.5 MB", "1.9 GB"; one decimal from MB on, dropped when it is 0 ("20 MB").
std::string HumanKB(std::uint64_t kilobytes);

/// Reads a size with its unit, KB, MB, GB or TB (1024-based, any case, a blank allowed before
/// the unit, a decimal fraction allowed): "512KB", "20 MB", "1.5gb". The result is in KB,
/// rounded up to a whole KB; nullopt when the text is not such a size or the size does not fit
/// in 32 bits of KB (just under 4 TB), which `tooLarge` then tells.
std::optional<std::uint32_t> ParseSizeKB(std::string_view text, bool* tooLarge = nullptr);

/// Reads a drive as "C", "C:" or "c:\" into its index, 0 for A: to 25 for Z:.
std::optional<int> ParseDrive(std::string_view text);

/// True when `text` has the form of a machine's clock, YYYY-MM-DD HH:MM:SS, every field with
/// exactly its digits.
bool ClockText(std::string_view text);

/// "C:" for drive index 2.
std::string DriveName(int drive);

/// The drives of a drive set, "C: D:"; "-" for none.
std::string DriveList(std::uint32_t drives);

}  // namespace tolvane
