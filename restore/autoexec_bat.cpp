#include "restore/autoexec_bat.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>

#include "cfx.h"
#include "frame/config_store.h"
#include "frame/error_log.h"
#include "frame/install_path.h"
#include "frame/text_format.h"
#include "platform/file_changes.h"
#include "platform/files.h"

namespace cfx {
namespace {

/// The largest AUTOEXEC.BAT handled: with the CRESTORE line added it still has a 32-bit size.
constexpr std::uint64_t kLargestText = 0xFFFFFFFFu - 1024;

/// The system's ANSI upper-casing of one character (code page 1252).
char AnsiUpper(char c) {
  const auto code = static_cast<unsigned char>(c);
  if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7)) {
    return static_cast<char>(code - 0x20);
  }
  switch (code) {
    case 0x9A:
      return '\x8A';
    case 0x9C:
      return '\x8C';
    case 0x9E:
      return '\x8E';
    case 0xFF:
      return '\x9F';
    default:
      return c;
  }
}

enum class Edit { kNone, kInsert, kMove, kRemove };

/// What to do to the text, and the line that holds the CRESTORE line: from its start through
/// the end of the CRESTORE line (whose CR LF ends it).
struct EditPlan {
  Edit edit = Edit::kNone;
  std::size_t lineStart = 0;
  std::size_t lineEnd = 0;
};

EditPlan PlanEdit(std::string_view text, std::string_view line, std::int32_t add) {
  if (add != 0 && add != 1) return {};
  const auto sameLetter = [](char a, char b) { return AnsiUpper(a) == AnsiUpper(b); };
  const auto match = std::search(text.begin(), text.end(), line.begin(), line.end(), sameLetter);
  if (match == text.end()) return {add == 1 ? Edit::kInsert : Edit::kNone};
  const std::size_t at = static_cast<std::size_t>(match - text.begin());
  // The line starts after the nearest line feed before the match, one in the first byte too.
  const std::size_t feed = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
  EditPlan plan;
  plan.lineStart = feed == std::string_view::npos ? 0 : feed + 1;
  plan.lineEnd = at + line.size();
  if (add == 0) {
    plan.edit = Edit::kRemove;
  } else if (plan.lineStart != 0) {
    plan.edit = Edit::kMove;
  }
  return plan;
}

/// The text after the edit.
std::string ApplyEdit(const std::string& text, std::string_view line, const EditPlan& plan) {
  const std::string_view whole(text);
  const std::string_view before = whole.substr(0, plan.lineStart);
  const std::string_view held = whole.substr(plan.lineStart, plan.lineEnd - plan.lineStart);
  const std::string_view after = whole.substr(plan.lineEnd);
  switch (plan.edit) {
    case Edit::kInsert:
      return std::string(line) + text;
    case Edit::kMove:
      return std::string(held).append(before).append(after);
    case Edit::kRemove:
      return std::string(before).append(after);
    case Edit::kNone:
      break;
  }
  return text;
}

/// Reads the whole open file into `text`: 0, or -1006 / -1009 with the failure logged. A file
/// that gives fewer bytes than its size counts as unreadable, so that no rewrite can cut it.
std::int32_t ReadText(LibraryState& state, plat::File& file, std::string_view path,
                      std::string& text) {
  std::uint64_t size = 0;
  if (const plat::Error error = file.GetSize(size)) {
    LogError(state, "Error reading file ", path, error);
    return CFX_E_READ;
  }
  try {
    if (size > kLargestText) throw std::bad_alloc();
    text.assign(static_cast<std::size_t>(size), '\0');
  } catch (const std::bad_alloc&) {
    LogError(state, "Error allocating memory for ", path, 0);
    return CFX_E_NO_MEMORY;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    std::uint32_t got = 0;
    if (const plat::Error error = file.Read(std::span(text).subspan(done), got)) {
      LogError(state, "Error reading file ", path, error);
      return CFX_E_READ;
    }
    if (got == 0) break;
    done += got;
  }
  if (done != text.size()) {
    LogError(state, "Error reading file ", path, 0);
    return CFX_E_READ;
  }
  return 0;
}

/// Opens the file for reading, creating it empty when it is missing; when that fails, once
/// more after setting its attributes to normal.
plat::Error OpenForReading(plat::Files& files, std::string_view path,
                           std::unique_ptr<plat::File>& file) {
  const auto open = [&] {
    return files.Open(path, plat::access::kRead, plat::share::kNone, plat::Disposition::kOpenAlways,
                      plat::attr::kNormal, file);
  };
  if (open() == plat::err::kSuccess) return plat::err::kSuccess;
  files.SetAttributes(path, plat::attr::kNormal);
  return open();
}

}  // namespace

std::string RestoreProgramLine(std::string_view installPath) {
  const std::string install(installPath);
  return Format("%s\\CRESTORE %s\\CRESTORE.CMD\r\n", install.c_str(), install.c_str());
}

std::int32_t CFX_SetupAutoexecBat(LibraryState& state, std::int32_t add) {
  // As at start-up: cpc.ini is the install folder's again, whatever set-up pointed it at.
  LocateIniFile(state);
  std::string installPath;
  if (CFX_SetInstallPath(state, installPath, kPathSize) != 0) return CFX_E_NO_INSTALL_PATH;
  const std::string line = RestoreProgramLine(installPath);
  const std::string path = Format("%c:\\AUTOEXEC.BAT", state.drives.bootDriveLetter.load());
  plat::Files& files = state.machine.files();
  // The CRESTORE line is the restore program's hand-over, no change a checkpoint records.
  const plat::UnrecordedChanges unrecorded;

  std::unique_ptr<plat::File> file;
  std::string text;
  if (const plat::Error error = OpenForReading(files, path, file)) {
    LogError(state, "Error opening ", path, error);
    return CFX_E_OPEN;
  }
  if (const std::int32_t result = ReadText(state, *file, path, text)) return result;
  file.reset();
  if (PlanEdit(text, line, add).edit == Edit::kNone) return 0;

  if (const plat::Error error =
          files.Open(path, plat::access::kRead | plat::access::kWrite, plat::share::kNone,
                     plat::Disposition::kOpenExisting, plat::attr::kNormal, file)) {
    LogError(state, "Error opening ", path, error);
    return CFX_E_OPEN;
  }
  if (const std::int32_t result = ReadText(state, *file, path, text)) return result;
  // Planned again on the text as it is now, in case the file changed between the two opens.
  const EditPlan plan = PlanEdit(text, line, add);
  if (plan.edit == Edit::kNone) return 0;
  std::string edited;
  try {
    edited = ApplyEdit(text, line, plan);
  } catch (const std::bad_alloc&) {
    LogError(state, "Error allocating memory for ", path, 0);
    return CFX_E_NO_MEMORY;
  }

  std::uint32_t written = 0;
  plat::Error error = file->Seek(0, plat::SeekOrigin::kBegin, nullptr);
  if (error == plat::err::kSuccess) error = file->Write(edited, written);
  if (error == plat::err::kSuccess && written != edited.size()) error = plat::err::kDiskFull;
  if (error != plat::err::kSuccess) {
    // The end stays where it was: cutting the file after a failed write would lose its rest.
    LogError(state, "Error writing ", path, error);
    return CFX_E_WRITE;
  }
  if (const plat::Error cut = file->SetEndOfFile()) {
    LogError(state, "Error setting eof ", path, cut);
    return CFX_E_WRITE;
  }
  return 0;
}

}  // namespace cfx
