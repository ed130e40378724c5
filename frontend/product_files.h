// Where the product keeps what the front end checks after the library worked: the checkpoint
// folders on each drive (<drive><RootDir without its drive>\CPS\%06X) and the error log
// CPCERR.LOG (on the install drive, in the same folder as RootDir), found through the registry
// value RootDir and the install path, as the library finds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace tolvane {

/// Where the product's installer puts it: the registry key with RootDir, the App Paths key
/// whose default value is the tray program (the library finds its install folder there), and
/// the install folder.
inline constexpr const char* kProductKey = "SOFTWARE\\Vendrel\\Tolvane\\KrCpc";
inline constexpr const char* kAppPathsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE";
inline constexpr const char* kInstallFolder = "C:\\Program Files\\Tolvane";
inline constexpr const char* kInstalledCpcIni = "C:\\Program Files\\Tolvane\\cpc.ini";

/// The product's folders on the machine.
struct ProductFiles {
  std::string rootDir;  ///< RootDir, "C:\VNTL"

  /// The folder of checkpoint `number` on drive index `drive`, with an optional suffix
  /// (".DEL", ".DIS", ".XXX").
  std::string CheckpointFolder(int drive, std::int32_t number, const char* suffix = "") const;
  /// CPCERR.LOG, on the install drive the library reports (CFX_SetInstallPath); empty
  /// without one.
  std::string ErrorLog() const;
};

/// The install folder the library reports (CFX_SetInstallPath), in its short form; empty
/// without one.
std::string InstallFolder();

/// cpc.ini in the install folder the library reports; empty without one.
std::string CpcIniPath();

/// A value of section CPC of cpc.ini as the library reads it; `fallback` when it is missing or
/// there is no cpc.ini.
std::string CpcIniValue(plat::Machine& machine, std::string_view key,
                        std::string_view fallback = "");

/// Reads RootDir from the machine's registry. Nullopt,
/// with `error` saying what is wrong, when the registry cannot be read or holds no RootDir
/// (the product is not installed).
std::optional<ProductFiles> FindProductFiles(plat::Machine& machine, std::string& error);

/// The error log as it was when the library had started in this process.
std::string ErrorLogAtStart(plat::Machine& machine, const ProductFiles& product);

/// The lines the library adds to its error log from now on. Its first entry in a process
/// starts the log anew: while the log is as it was when the library started (`atStart`), this
/// process has not logged yet and Added() gives the whole log once it changed, else what came
/// after the log as it is now. A log that did not change gives none.
class ErrorLogLines {
 public:
  ErrorLogLines(plat::Machine& machine, std::string path, std::string atStart);
  std::vector<std::string> Added() const;
  const std::string& path() const { return path_; }
  /// "The error log <path> says:" and the lines added, one a line, indented and printable
  /// (printable.h); empty when none were added.
  std::string Said() const;

 private:
  std::string Read() const;

  plat::Machine& machine_;
  std::string path_;
  std::string atStart_;
  std::string before_;
};

}  // namespace tolvane
