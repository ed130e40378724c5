/*
 * Turns the text of machine.ini into a MachineConfig. The parsed INI is kept in ini_, so
 * ProgramValue and later edits read from it; [system] fills system_, each [drive X] section fills
 * one entry of drives_, and the [windows] values fill windows_. Parsing stops at the first value
 * that cannot be read, and `error` names its section, key and value. A key that is absent or empty
 * leaves the struct's default.
 */
#include "platform/standin/machine_config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "platform/standin/time_zone.h"

namespace plat::standin {

namespace {

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  // The whole text must be consumed. Empty text, a leading '+' or a space, trailing characters and
  // overflow (errc::result_out_of_range) all give false.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFlag(const std::optional<std::string>& text, bool fallback, bool& value) {
  // An absent or empty flag takes the fallback; only exactly "0" or "1" are accepted, so "true"
  // fails.
  if (!text || text->empty()) {
    value = fallback;
    return true;
  }
  if (*text == "0" || *text == "1") {
    value = *text == "1";
    return true;
  }
  return false;
}

std::optional<DriveType> ParseDriveType(std::string_view text) {
  static constexpr std::pair<std::string_view, DriveType> kTypes[] = {
      {"fixed", DriveType::kFixed},      {"removable", DriveType::kRemovable},
      {"cdrom", DriveType::kCdRom},      {"remote", DriveType::kRemote},
      {"absent", DriveType::kNoRootDir}, {"ramdisk", DriveType::kRamDisk}};
  for (auto [name, type] : kTypes) {
    // Names are matched without regard to case; "absent" stands for DriveType::kNoRootDir.
    if (EqualsNoCase(name, text)) return type;
  }
  return std::nullopt;
}

// Sets `error` to the message for a value that cannot be read; false.
bool BadValue(std::string& error, std::string_view section, std::string_view key,
              std::string_view value) {
  error = "machine.ini: [" + std::string(section) + "] " + std::string(key) + "=" +
          std::string(value) + " is not a valid value";
  return false;
}

// The [system] section; false, with `error` set, at the first value that cannot be read.
bool ParseSystem(const IniText& ini, SystemConfig& sys, std::string& error) {
  if (auto v = ini.Get("system", "platform")) {
    // An absent key keeps the defaults, while a present but empty value means "98". "NT" is
    // matched without regard to case; "95" and "98" differ only in minor version.
    if (*v == "95") {
      sys.platformId = 1, sys.majorVersion = 4, sys.minorVersion = 0;
    } else if (*v == "98" || v->empty()) {
      sys.platformId = 1, sys.majorVersion = 4, sys.minorVersion = 10;
    } else if (EqualsNoCase(*v, "NT")) {
      sys.platformId = 2, sys.majorVersion = 4, sys.minorVersion = 0;
    } else {
      return BadValue(error, "system", "platform", *v);
    }
  }
  if (auto v = ini.Get("system", "build"); v && !v->empty()) {
    if (!ParseNumber(*v, sys.build)) return BadValue(error, "system", "build", *v);
  }
  if (auto v = ini.Get("system", "windows"); v && !v->empty()) sys.windows = *v;
  if (auto v = ini.Get("system", "temp"); v && !v->empty()) sys.temp = *v;
  if (auto v = ini.Get("system", "clock"); v && !v->empty()) sys.clock = *v;
  if (auto v = ini.Get("system", "speed"); v && !v->empty()) {
    char* end = nullptr;
    // strtod accepts forms such as "2.5" or "1e3". The end check rejects trailing text, and the
    // negated range test also rejects NaN. Opening the machine treats 0 as a discrete clock.
    sys.speed = std::strtod(v->c_str(), &end);
    // Up to a million: beyond that the clock would leave the range of file times in days.
    if (end != v->c_str() + v->size() || !(sys.speed >= 0 && sys.speed <= 1e6)) {
      return BadValue(error, "system", "speed", *v);
    }
  }
  if (auto v = ini.Get("system", "screen"); v && !v->empty()) {
    // "640x480" is split at the first 'x' or 'X'; "640x" fails because the number after it is
    // empty.
    auto x = v->find_first_of("xX");
    if (x == std::string::npos ||
        !ParseNumber(std::string_view(*v).substr(0, x), sys.screenWidth) ||
        !ParseNumber(std::string_view(*v).substr(x + 1), sys.screenHeight)) {
      return BadValue(error, "system", "screen", *v);
    }
  }
  if (auto v = ini.Get("system", "timezone")) {
    // Even an empty value is checked through MachineTimeZone, which sets `error` itself. MakeClock
    // relies on this earlier check.
    if (!MachineTimeZone(*v, error)) return false;
    sys.timezone = *v;
  }
  return true;
}

// The letter of a [drive X] section, in upper case; nullopt for any other section.
std::optional<char> DriveSectionLetter(std::string_view name) {
  // "drive c" and "Drive C" give 'C'; any other length, such as "drive cd", or a non-letter gives
  // nullopt.
  if (name.size() != 7 || !EqualsNoCase(name.substr(0, 6), "drive ") ||
      !std::isalpha(static_cast<unsigned char>(name[6]))) {
    return std::nullopt;
  }
  return static_cast<char>(std::toupper(static_cast<unsigned char>(name[6])));
}

// The keys of one [drive X] section into `drive`; false, with `error` set, at the first value
// that cannot be read.
bool ParseDrive(const IniText& ini, const std::string& section, DriveConfig& drive,
                std::string& error) {
  auto get = [&](std::string_view key) { return ini.Get(section, key); };
  if (auto v = get("type"); v && !v->empty()) {
    auto type = ParseDriveType(*v);
    if (!type) return BadValue(error, section, "type", *v);
    drive.type = *type;
  }
  // The label is taken even when empty, so an empty label can be configured.
  if (auto v = get("label")) drive.label = *v;
  if (auto v = get("capacity_kb"); v && !v->empty()) {
    if (!ParseNumber(*v, drive.capacityKb)) return BadValue(error, section, "capacity_kb", *v);
  }
  if (auto v = get("free_kb"); v && !v->empty()) {
    std::uint64_t kb = 0;
    if (!ParseNumber(*v, kb)) return BadValue(error, section, "free_kb", *v);
    drive.freeKb = kb;
  }
  if (auto v = get("bytes_per_sector"); v && !v->empty()) {
    // Zero is rejected here, as it is for sectors_per_cluster.
    if (!ParseNumber(*v, drive.bytesPerSector) || drive.bytesPerSector == 0) {
      return BadValue(error, section, "bytes_per_sector", *v);
    }
  }
  if (auto v = get("sectors_per_cluster"); v && !v->empty()) {
    if (!ParseNumber(*v, drive.sectorsPerCluster) || drive.sectorsPerCluster == 0) {
      return BadValue(error, section, "sectors_per_cluster", *v);
    }
  }
  if (auto v = get("total_clusters"); v && !v->empty()) {
    std::uint32_t clusters = 0;
    if (!ParseNumber(*v, clusters)) return BadValue(error, section, "total_clusters", *v);
    drive.totalClusters = clusters;
  }
  if (auto v = get("host"); v && !v->empty()) {
    // The host must be a single letter and is stored in upper case.
    if (v->size() != 1 || !std::isalpha(static_cast<unsigned char>((*v)[0]))) {
      return BadValue(error, section, "host", *v);
    }
    drive.host = static_cast<char>(std::toupper(static_cast<unsigned char>((*v)[0])));
  }
  struct FlagKey {
    std::string_view key;
    bool fallback;
    bool* value;
  };
  const FlagKey flags[] = {{"compressed", false, &drive.compressed},
                           {"file_compression", false, &drive.fileCompression},
                           {"media", true, &drive.media},
                           {"write_protected", false, &drive.writeProtected},
                           {"locked_by_other", false, &drive.lockedByOther},
                           {"disk_error", false, &drive.diskError}};
  // Every flag is assigned, either its parsed value or its fallback, so media is true unless set
  // to "0". Dereferencing `v` on failure is sound because ParseFlag fails only when `v` holds a
  // value.
  for (const FlagKey& flag : flags) {
    auto v = get(flag.key);
    if (!ParseFlag(v, flag.fallback, *flag.value)) return BadValue(error, section, flag.key, *v);
  }
  return true;
}

}  // namespace

std::optional<MachineConfig> MachineConfig::Parse(std::string_view text, std::string& error) {
  MachineConfig config;
  config.ini_ = IniText(text, IniText::Options{true, "\n"});
  const IniText& ini = config.ini_;
  // [system] is parsed before any drive, so a bad system value is reported first.
  if (!ParseSystem(ini, config.system_, error)) return std::nullopt;
  for (const std::string& section : ini.Sections()) {
    std::optional<char> letter = DriveSectionLetter(section);
    // When two sections name the same letter, for example "drive c" and "drive C", only the first
    // is parsed; later ones are not even checked.
    if (!letter || config.drive(*letter) != nullptr) continue;  // the first section counts
    DriveConfig drive;
    drive.letter = *letter;
    if (!ParseDrive(ini, section, drive, error)) return std::nullopt;
    config.drives_.push_back(drive);
  }
  for (const std::string& key : ini.Keys("windows")) {
    // Only the values count, in key order; keys whose title is empty are skipped.
    if (auto title = ini.Get("windows", key); title && !title->empty()) {
      config.windows_.push_back(*title);
    }
  }
  return config;
}

const DriveConfig* MachineConfig::drive(char letter) const {
  // The letter is folded to upper case and searched linearly; null when no section named it.
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& d : drives_) {
    if (d.letter == letter) return &d;
  }
  return nullptr;
}

std::optional<std::string> MachineConfig::ProgramValue(std::string_view program,
                                                       std::string_view key) const {
  // Reads straight from the kept INI text, section "program <name>"; nullopt when the key is
  // absent.
  return ini_.Get("program " + std::string(program), key);
}

}  // namespace plat::standin
