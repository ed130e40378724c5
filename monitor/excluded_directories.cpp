#include "monitor/excluded_directories.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <optional>
#include <vector>

#include "frame/config_store.h"
#include "frame/error_log.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace cfx {
namespace {

/// ERROR_FILENAME_EXCED_RANGE, the code logged for a directory too long to store.
constexpr std::uint32_t kNameTooLong = 206;
constexpr std::size_t kBlockStep = 1024;
constexpr std::size_t kDrivePart = 3;

std::string ExcludeKey(std::uint32_t n) {
  return Format("x%u", n);
}

/// The components of `path` after its drive part, split at '\'.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  if (path.size() <= kDrivePart) return parts;
  std::string_view rest = path.substr(kDrivePart);
  for (;;) {
    const std::size_t slash = rest.find('\\');
    parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return parts;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

/// Grows the block's data by steps until `needed` bytes fit; false when memory cannot be had.
bool MakeRoom(MonitorState& monitor, std::size_t needed) {
  std::size_t capacity = monitor.excludeData.size();
  while (capacity < needed) capacity += kBlockStep;
  if (capacity == monitor.excludeData.size()) return true;
  try {
    monitor.excludeData.resize(capacity);
  } catch (const std::bad_alloc&) {
    return false;
  }
  monitor.excludeBlock.capacity = static_cast<std::uint32_t>(capacity);
  monitor.excludeBlock.data = monitor.excludeData.data();
  return true;
}

}  // namespace

std::string ExcludeStoredForm(LibraryState& state, std::string_view directory) {
  std::string shortPath;
  if (state.machine.files().GetShortPathName(directory, shortPath) != plat::err::kSuccess ||
      shortPath.size() >= plat::kPathSize) {
    return std::string(directory);
  }
  const std::vector<std::string_view> longParts = Components(directory);
  const std::vector<std::string_view> shortParts = Components(shortPath);
  // Components that do not pair up (a "." or ".." the short path resolved) would put short
  // names after the wrong long ones.
  if (longParts.size() != shortParts.size()) return std::string(directory);
  std::string stored(directory.substr(0, kDrivePart));
  for (std::size_t i = 0; i < longParts.size(); ++i) {
    stored += longParts[i];
    if (!EqualsNoCase(longParts[i], shortParts[i])) {
      stored += '*';
      stored += shortParts[i];
    }
    if (i + 1 < longParts.size()) stored += '\\';
  }
  return stored;
}

std::string ExcludeLongForm(std::string_view stored) {
  std::string value(stored);
  for (std::size_t star = value.find('*'); star != std::string::npos;
       star = value.find('*', star)) {
    const std::size_t slash = value.find('\\', star);
    if (slash == std::string::npos) {
      value.resize(star);
      break;
    }
    value.erase(star, slash - star);
  }
  return value;
}

std::int32_t CFX_SetExcludeDirs(LibraryState& state, const char* directories) {
  if (directories == nullptr) return 0;
  std::uint32_t n = 0;
  for (const char* entry = directories; *entry != '\0';
       entry += std::string_view(entry).size() + 1) {
    const std::string_view directory(entry);
    const std::string stored = ExcludeStoredForm(state, directory);
    // A cut value would name another directory: the directory is left out instead.
    if (stored.size() > kExcludeValueMax) {
      LogError(state, "Excluded directory too long: ", directory, kNameTooLong);
      continue;
    }
    // A key that cannot be written (logged by the write) does not count, so that the later
    // directories keep keys without a gap and none of them is lost at the next read.
    if (CFX_WriteIniString(state, kIniSection, ExcludeKey(n + 1), stored) == 0) ++n;
  }
  // The keys of a longer earlier list go, up to its end; a key that cannot be deleted ends the
  // clearing, which would otherwise find it again for ever.
  for (std::uint32_t k = n + 1;
       !ReadIniString(state, ExcludeKey(k), "", kExcludeValueMax + 1).empty(); ++k) {
    if (CFX_WriteIniString(state, kIniSection, ExcludeKey(k), std::nullopt) != 0) break;
  }
  return 0;
}

CFX_ExcludeDirs* CFX_GetExcludeDirs(LibraryState& state) {
  MonitorState& monitor = state.monitor;
  if (!MakeRoom(monitor, kBlockStep)) {
    FreeExcludeDirs(state);
    return nullptr;
  }
  std::size_t length = 0;
  for (std::uint32_t n = 1;; ++n) {
    const std::string stored = ReadIniString(state, ExcludeKey(n), "", kExcludeValueMax + 1);
    if (stored.empty()) break;
    const std::string value = ExcludeLongForm(stored);
    if (!MakeRoom(monitor, length + value.size() + 2)) {
      FreeExcludeDirs(state);
      return nullptr;
    }
    value.copy(monitor.excludeData.data() + length, value.size());
    length += value.size();
    monitor.excludeData[length++] = '\0';
  }
  monitor.excludeData[length++] = '\0';
  monitor.excludeBlock.length = static_cast<std::uint32_t>(length);
  return &monitor.excludeBlock;
}

void FreeExcludeDirs(LibraryState& state) {
  std::vector<char>().swap(state.monitor.excludeData);
  state.monitor.excludeBlock = CFX_ExcludeDirs{};
}

}  // namespace cfx
