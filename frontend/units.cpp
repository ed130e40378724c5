/*
 * Converts between kilobyte counts and text. HumanKB writes a count in the largest binary unit
 * that fits, with one rounded decimal, and ParseSizeKB reads a number with a unit back into whole
 * KB. The drive and clock helpers read and write drive letters and check YYYY-MM-DD HH:MM:SS text.
 * None of the functions keeps any state.
 */
#include "frontend/units.h"

#include <cctype>

namespace tolvane {

std::string HumanKB(std::uint64_t kilobytes) {
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  if (kilobytes < 1024) return std::to_string(kilobytes) + " KB";
  // Tenths of the unit, rounded to the nearest tenth.
  std::uint64_t scale = 1024;
  std::size_t unit = 1;
  // Each pass moves up one unit, stopping at TB. For example, 1536 KB stays at MB with a scale of
  // 1024, so tenths = (15360 + 512) / 1024 = 15, which prints as "1.5 MB".
  while (unit + 1 < std::size(kUnits) && kilobytes >= scale * 1024) {
    scale *= 1024;
    ++unit;
  }
  std::uint64_t tenths = (kilobytes * 10 + scale / 2) / scale;
  // Rounding can reach 1024.0 of a unit. For example, 1048575 KB gives 10240 tenths of MB and is
  // redone in GB, giving 10 tenths, so it prints "1 GB". At TB there is no next unit, so "1024 TB"
  // can appear.
  if (tenths >= 10240 && unit + 1 < std::size(kUnits)) {  // rounds up to the next unit
    scale *= 1024;
    ++unit;
    tenths = (kilobytes * 10 + scale / 2) / scale;
  }
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + " " + kUnits[unit];
}

std::optional<std::uint32_t> ParseSizeKB(std::string_view text, bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  std::size_t at = 0;
  std::uint64_t whole = 0;
  std::size_t digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    whole = whole * 10 + static_cast<std::uint64_t>(text[at++] - '0');
    // More than 15 whole digits are rejected, which keeps whole * 10 within 64 bits.
    if (++digits > 15) return std::nullopt;
  }
  // A fraction of up to six digits, kept as millionths.
  std::uint64_t millionths = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    std::uint64_t place = 100000;
    std::size_t fractionDigits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      // Digits past the sixth are read but ignored, so "1.1234567" counts as 1.123456.
      if (fractionDigits++ < 6) {
        millionths += static_cast<std::uint64_t>(text[at] - '0') * place;
        place /= 10;
      }
      ++at;
    }
    // A dot with no digit after it, as in "1." or "1.MB", is not a size.
    if (fractionDigits == 0) return std::nullopt;
  }
  // At least one whole digit is required, so ".5MB" is rejected.
  if (digits == 0) return std::nullopt;
  // Only one blank is skipped, so "20  MB" leaves " MB" as the unit and fails.
  if (at < text.size() && text[at] == ' ') ++at;
  std::string unit;
  for (; at < text.size(); ++at) {
    unit += static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
  }
  std::uint64_t perUnit = 0;
  if (unit == "KB" || unit == "K") {
    perUnit = 1;
  } else if (unit == "MB" || unit == "M") {
    perUnit = 1024;
  } else if (unit == "GB" || unit == "G") {
    perUnit = 1024 * 1024;
  } else if (unit == "TB" || unit == "T") {
    perUnit = 1024ull * 1024 * 1024;
  } else {
    return std::nullopt;
  }
  // The fraction rounds up to a whole KB. For example, "1.5MB" gives 1024 + (512000000 + 999999) /
  // 1000000 = 1536, and "0.0001KB" gives 1.
  const std::uint64_t kilobytes = whole * perUnit + (millionths * perUnit + 999999) / 1000000;
  if (whole > 0xFFFFFFFFu || kilobytes > 0xFFFFFFFFu) {
    if (tooLarge != nullptr) *tooLarge = true;
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(kilobytes);
}

std::optional<int> ParseDrive(std::string_view text) {
  // The slash is stripped before the colon, so "c:\" becomes "c:" and then "c", and yields 2.
  if (text.size() == 3 && (text[2] == '\\' || text[2] == '/')) text.remove_suffix(1);
  if (text.size() == 2 && text[1] == ':') text.remove_suffix(1);
  if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  return std::toupper(static_cast<unsigned char>(text[0])) - 'A';
}

std::string DriveName(int drive) {
  return std::string(1, static_cast<char>('A' + drive)) + ":";
}

std::string DriveList(std::uint32_t drives) {
  std::string list;
  // Bit n of the set stands for drive n, with A: as bit 0; bits above 25 are never read.
  for (int drive = 0; drive < 26; ++drive) {
    if ((drives & (1u << drive)) == 0) continue;
    if (!list.empty()) list += ' ';
    list += DriveName(drive);
  }
  return list.empty() ? "-" : list;
}

bool ClockText(std::string_view text) {
  // Each 'd' position must hold an ASCII digit and every other position must match exactly. Only
  // the shape is checked, so a month of 13 still passes.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace tolvane
