// Files as the checkpoint engine writes them, made with its own encoders: a change log with a
// record of each type (a rename with its two names) and a directory file of a folder with two
// entries, one of them with an 8.3 alias.
#pragma once

#include <string>

#include "engine/checkpoint_data.h"

namespace tolvane::test {

inline std::string SampleChangeLog() {
  krc32::LogRecord section;
  krc32::LogRecord created;
  created.kind = krc32::LogKind::kCreated;
  created.name = "\\DATA\\NEW.TXT";
  krc32::LogRecord renamed;
  renamed.kind = krc32::LogKind::kRenamed;
  renamed.name = "\\DATA\\OLD.TXT";
  renamed.second = "\\DATA\\Old Notes.txt";
  return krc32::EncodeRecord(section) + krc32::EncodeRecord(created) + krc32::EncodeRecord(renamed);
}

/// The folder's own record (one name), then its entries WINDOWS and Program Files (PROGRA~1).
inline std::string SampleDirFile() {
  krc32::DirEntry windows;
  windows.attributes = 0x10;
  windows.name = "WINDOWS";
  krc32::DirEntry programs;
  programs.attributes = 0x10;
  programs.name = "Program Files";
  programs.shortName = "PROGRA~1";
  return krc32::EncodeDirFile("\\", "", true, {windows, programs});
}

/// The sizes of SampleDirFile's parts: leading byte, folder record, WINDOWS, Program Files.
inline constexpr std::size_t kSampleFolderRecord = 17 + 2;
inline constexpr std::size_t kSampleWindowsRecord = 17 + 8;
inline constexpr std::size_t kSampleProgramsRecord = 17 + 14 + 9;

}  // namespace tolvane::test
