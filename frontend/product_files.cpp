/*
 * Locates the product's files on the machine: RootDir from the registry, the install folder from
 * the library, cpc.ini values, the checkpoint folders and the error log. ErrorLogLines reads the
 * error log when it is constructed and again in Added(), and compares both reads with the log as
 * it was at the library's start, so that it keeps only what the library wrote in between.
 */
#include "frontend/product_files.h"

#include <array>
#include <cstdio>
#include <memory>

#include "cfx.h"
#include "frontend/printable.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace tolvane {

std::string ProductFiles::CheckpointFolder(int drive, std::int32_t number,
                                           const char* suffix) const {
  char name[16];
  // The number is written as six uppercase hex digits: drive 3 and number 26 with rootDir
  // "C:\VNTL" give "D:\VNTL\CPS\00001A", followed by the suffix.
  std::snprintf(name, sizeof name, "%06X", static_cast<unsigned>(number));
  return std::string(1, static_cast<char>('A' + drive)) + rootDir.substr(1) + "\\CPS\\" + name +
         suffix;
}

std::string InstallFolder() {
  std::array<char, plat::kPathSize> install{};
  // A nonzero return from the library means there is no install path, which is reported as an
  // empty string.
  if (CFX_SetInstallPath(install.data(), static_cast<std::int32_t>(install.size())) != 0) {
    return {};
  }
  return install.data();
}

std::string ProductFiles::ErrorLog() const {
  const std::string install = InstallFolder();
  // Only the install folder's drive letter is used; the rest of the path comes from RootDir
  // without its own letter.
  return install.empty() ? install : install.substr(0, 1) + rootDir.substr(1) + "\\CPCERR.LOG";
}

std::string CpcIniPath() {
  const std::string install = InstallFolder();
  return install.empty() ? install : install + "\\cpc.ini";
}

std::string CpcIniValue(plat::Machine& machine, std::string_view key, std::string_view fallback) {
  const std::string file = CpcIniPath();
  if (file.empty()) return std::string(fallback);
  return machine.profiles().GetPrivateProfileString("CPC", key, fallback, plat::kPathSize, file);
}

std::optional<ProductFiles> FindProductFiles(plat::Machine& machine, std::string& error) {
  plat::Registry& registry = machine.registry();
  std::unique_ptr<plat::RegistryKey> key;
  plat::Error e = registry.OpenKey(registry.LocalMachine(), kProductKey, plat::regsam::kRead, key);
  ProductFiles files;
  if (e == plat::err::kSuccess)
    e = registry.QueryValue(*key, "RootDir", plat::kPathSize, files.rootDir);
  // A missing key or value, or a RootDir shorter than three characters such as "C:", counts as not
  // installed; CheckpointFolder and ErrorLog drop the first character of RootDir.
  if (e == plat::err::kFileNotFound || (e == plat::err::kSuccess && files.rootDir.size() < 3)) {
    error =
        "Tolvane is not installed on this machine: its registry holds no RootDir under "
        "HKEY_LOCAL_MACHINE\\" +
        std::string(kProductKey) + " (install it with: tolvane install)";
    return std::nullopt;
  }
  // Any other error is a failure to read the registry, reported with its code.
  if (e != plat::err::kSuccess) {
    error = "the machine's registry cannot be read: HKEY_LOCAL_MACHINE\\" +
            std::string(kProductKey) + " RootDir gives error " + std::to_string(e);
    return std::nullopt;
  }
  return files;
}

namespace {

std::string ReadLog(plat::Machine& machine, const std::string& path) {
  std::string text;
  // An empty path or a failed read yields an empty text.
  if (!path.empty()) plat::ReadWholeFile(machine.files(), path, text);
  return text;
}

}  // namespace

std::string ErrorLogAtStart(plat::Machine& machine, const ProductFiles& product) {
  return ReadLog(machine, product.ErrorLog());
}

ErrorLogLines::ErrorLogLines(plat::Machine& machine, std::string path, std::string atStart)
    : machine_(machine), path_(std::move(path)), atStart_(std::move(atStart)), before_(Read()) {}

std::string ErrorLogLines::Read() const {
  return ReadLog(machine_, path_);
}

std::vector<std::string> ErrorLogLines::Added() const {
  std::string text = Read();
  if (text == before_) return {};  // nothing logged since: the lines there are older ones
  // Once this process has logged, the library appends, so the earlier text is cut off; otherwise
  // the first entry started the log anew, and the log is kept whole.
  if (before_ != atStart_ && text.starts_with(before_)) text.erase(0, before_.size());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // The CR of CRLF endings is dropped and blank lines are skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string ErrorLogLines::Said() const {
  std::string text;
  // Each line is made printable and put on a line of its own, indented by two spaces.
  for (const std::string& line : Added()) text += "\n  " + Printable(line);
  return text.empty() ? text : "The error log " + Printable(path_) + " says:" + text;
}

}  // namespace tolvane
