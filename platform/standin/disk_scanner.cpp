// SCANDSKW, the stand-in ScanDisk: given a drive ("SCANDSKW D: /n"), it mends that drive, so
// that the disk service's check finds no error there any more (`disk_error` of its section
// becomes 0, in machine.ini too), and ends with the `exit` value of [program SCANDSKW].
#include <mutex>
#include <string>
#include <string_view>

#include "platform/standin/dos_path.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"

namespace plat::standin {

std::uint32_t RunDiskScanner(ProgramRun& run) {
  std::string_view arguments = TrimBlanks(run.arguments);
  if (arguments.size() >= 2 && arguments[1] == ':') {
    const std::string letter = UpperCase(arguments.substr(0, 1));
    bool inError = false;
    {
      std::lock_guard guard(run.machine.config_mutex());
      const DriveConfig* drive = run.machine.config().drive(letter[0]);
      inError = drive != nullptr && drive->diskError;
    }
    if (inError) run.machine.SetConfigValue("drive " + letter, "disk_error", "0");
  }
  return ConfiguredExitCode(run.machine, "SCANDSKW");
}

}  // namespace plat::standin
