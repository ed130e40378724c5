// Drive indexes and drive sets: index 0 to 25 stands for the letters A to Z, and bit n of a
// 32-bit drive set for the drive with index n. Inside the library both are types of their own,
// made from integers only explicitly, so that neither is taken for the other, for a checkpoint
// number or for a count. The exports, the records and the words of the state keep the plain
// integers: code reads a word into a DriveSet and writes back bits().
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace cfx {

/// Number of drive letters, A to Z.
inline constexpr int kDriveCount = 26;

/// As a drive set argument of an export: all monitored drives (all locked drives to
/// CFX_UnlockDrives).
inline constexpr std::uint32_t kAllDrives = 0xFFFFFFFF;

/// As a drive index of an export: no drive.
inline constexpr std::uint32_t kNoDrive = 0xFFFFFFFF;

/// True for a drive index with a letter, 0 to 25.
constexpr bool IsDriveIndex(std::int64_t drive) {
  return drive >= 0 && drive < kDriveCount;
}

/// One drive: 0 to 25 for the letters A to Z, 26 to 31 only as a bit of a drive set.
class DriveIndex {
 public:
  constexpr explicit DriveIndex(int index) : index_(index) {}

  /// The drive of a letter in either case; none for anything else.
  static constexpr std::optional<DriveIndex> OfLetter(char letter) {
    if (letter >= 'A' && letter <= 'Z') return DriveIndex(letter - 'A');
    if (letter >= 'a' && letter <= 'z') return DriveIndex(letter - 'a');
    return std::nullopt;
  }

  constexpr int value() const { return index_; }
  /// True for 0 to 25, a drive with a letter.
  constexpr bool HasLetter() const { return IsDriveIndex(index_); }
  /// The letter of a drive 0 to 25 ('A' to 'Z').
  constexpr char letter() const { return static_cast<char>('A' + index_); }
  /// The root path of a drive 0 to 25: its letter, ":" and "\".
  std::string root() const { return {letter(), ':', '\\'}; }

  constexpr bool operator==(const DriveIndex&) const = default;

 private:
  int index_;
};

/// A set of drives: bit n for drive index n. Walking it gives its drives in rising order.
class DriveSet {
 public:
  class Iterator {
   public:
    constexpr explicit Iterator(std::uint32_t rest) : rest_(rest) {}
    constexpr DriveIndex operator*() const { return DriveIndex(std::countr_zero(rest_)); }
    constexpr Iterator& operator++() {
      rest_ &= rest_ - 1;
      return *this;
    }
    constexpr bool operator==(const Iterator&) const = default;

   private:
    std::uint32_t rest_;
  };

  constexpr DriveSet() = default;
  constexpr explicit DriveSet(std::uint32_t bits) : bits_(bits) {}
  /// The set holding only `drive`; empty for an index outside 0 to 31.
  static constexpr DriveSet Of(DriveIndex drive) {
    const int index = drive.value();
    return index >= 0 && index < 32 ? DriveSet(std::uint32_t{1} << index) : DriveSet();
  }

  constexpr std::uint32_t bits() const { return bits_; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr int size() const { return std::popcount(bits_); }
  constexpr bool Has(DriveIndex drive) const { return (bits_ & Of(drive).bits_) != 0; }
  /// The drives of this set that have letters, A: to Z:.
  constexpr DriveSet Letters() const {
    return DriveSet(bits_ & ((std::uint32_t{1} << kDriveCount) - 1));
  }
  /// The drives of this set that are not in `other`.
  constexpr DriveSet Without(DriveSet other) const { return DriveSet(bits_ & ~other.bits_); }

  constexpr DriveSet operator|(DriveSet other) const { return DriveSet(bits_ | other.bits_); }
  constexpr DriveSet operator&(DriveSet other) const { return DriveSet(bits_ & other.bits_); }
  constexpr DriveSet& operator|=(DriveSet other) { return *this = *this | other; }
  constexpr DriveSet& operator&=(DriveSet other) { return *this = *this & other; }
  constexpr bool operator==(const DriveSet&) const = default;

  constexpr Iterator begin() const { return Iterator(bits_); }
  constexpr Iterator end() const { return Iterator(0); }

 private:
  std::uint32_t bits_ = 0;
};

/// The drives that have letters: bits 0 to 25.
inline constexpr DriveSet kLetterDrives = DriveSet(kAllDrives).Letters();

}  // namespace cfx
