// machine.ini, read into plain values. The raw text stays available for the keys that only
// the stand-in programs and later services read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standin/ini_text.h"
#include "platform/types.h"
#include "platform/volumes.h"

namespace plat::standin {

struct DriveConfig {
  char letter = 'C';
  DriveType type = DriveType::kFixed;
  std::string label;
  std::uint64_t capacityKb = 0;
  std::optional<std::uint64_t> freeKb;  ///< fixed free space; absent: capacity minus use
  std::uint32_t bytesPerSector = 512;
  std::uint32_t sectorsPerCluster = 8;
  std::optional<std::uint32_t> totalClusters;
  bool compressed = false;       ///< file-system flag 0x8000
  bool fileCompression = false;  ///< file-system flag 0x10
  std::optional<char> host;      ///< associated drive letter
  bool media = true;
  bool writeProtected = false;
  bool lockedByOther = false;
  bool diskError = false;
};

struct SystemConfig {
  std::uint32_t platformId = 1;  ///< 1: Windows 95/98, 2: NT
  std::uint32_t majorVersion = 4;
  std::uint32_t minorVersion = 10;
  std::uint32_t build = 1998;
  std::string windows = "C:\\WINDOWS";
  std::string temp = "C:\\WINDOWS\\TEMP";
  /// Local time at which the clock starts ("YYYY-MM-DD HH:MM:SS"); absent: the host's clock.
  std::optional<std::string> clock;
  double speed = 1.0;  ///< with clock: virtual seconds per host second; 0: discrete
  std::uint32_t screenWidth = 800;
  std::uint32_t screenHeight = 600;
  /// POSIX TZ rule ("EST5EDT,M4.1.0/2,M10.5.0/2"); absent or empty: UTC.
  std::string timezone;
};

class MachineConfig {
 public:
  /// Parses machine.ini text; `error` names the first bad value, if any.
  static std::optional<MachineConfig> Parse(std::string_view text, std::string& error);

  const SystemConfig& system() const { return system_; }
  /// The drive of a letter, or null when the letter has no section.
  const DriveConfig* drive(char letter) const;
  const std::vector<DriveConfig>& drives() const { return drives_; }
  /// Titles of the [windows] section, in order.
  const std::vector<std::string>& frontEndWindows() const { return windows_; }
  /// A key of a [program NAME] section.
  std::optional<std::string> ProgramValue(std::string_view program, std::string_view key) const;

  /// The raw text, for keys read elsewhere and for writing changes back.
  IniText& ini() { return ini_; }
  const IniText& ini() const { return ini_; }

 private:
  IniText ini_;
  SystemConfig system_;
  std::vector<DriveConfig> drives_;
  std::vector<std::string> windows_;
};

}  // namespace plat::standin
