// Drive indexes and drive sets: index 0 to 25 stands for the letters A to Z, and bit n of a
// 32-bit drive set for the drive with index n.
#pragma once

#include <cstdint>
#include <string>

namespace cfx {

/// Number of drive letters, A to Z.
inline constexpr int kDriveCount = 26;

/// The drives that have letters: bits 0 to 25 of a drive set.
inline constexpr std::uint32_t kLetterDrives = (std::uint32_t{1} << kDriveCount) - 1;

/// As a drive set argument: all monitored drives (all locked drives to CFX_UnlockDrives).
inline constexpr std::uint32_t kAllDrives = 0xFFFFFFFF;

/// As a drive index: no drive.
inline constexpr std::uint32_t kNoDrive = 0xFFFFFFFF;

/// True for a drive index with a letter, 0 to 25.
constexpr bool IsDriveIndex(std::int64_t drive) {
  return drive >= 0 && drive < kDriveCount;
}

/// The letter of drive index 0 to 25 ('A' to 'Z').
constexpr char DriveLetter(int drive) {
  return static_cast<char>('A' + drive);
}

/// The root path of drive index 0 to 25: its letter, ":" and "\".
inline std::string DriveRoot(int drive) {
  return {DriveLetter(drive), ':', '\\'};
}

/// The index of a drive letter in either case, or -1 for anything else.
constexpr int DriveIndex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

/// The set holding only drive index 0 to 31.
constexpr std::uint32_t DriveBit(int drive) {
  return std::uint32_t{1} << drive;
}

/// True when drive index 0 to 31 is in the set.
constexpr bool HasDrive(std::uint32_t set, int drive) {
  return (set & DriveBit(drive)) != 0;
}

}  // namespace cfx
