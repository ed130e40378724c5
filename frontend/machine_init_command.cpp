// tolvane machine init PATH: makes a new machine like the demo machine, the product installed.
#include <filesystem>

#include "frontend/commands.h"
#include "frontend/demo_machine.h"
#include "frontend/machine_session.h"
#include "platform/front_end.h"

namespace tolvane {

namespace {

constexpr std::string_view kHelp =
    "usage: tolvane machine init PATH [--clock \"YYYY-MM-DD HH:MM:SS\"] [--timezone RULE]\n"
    "\n"
    "Makes a new machine in PATH (a new or empty folder), like the demo machine: Windows 98,\n"
    "C: SYSTEM (about 2 GB) and D: DATA (about 1 GB) with some files, a floppy drive A:\n"
    "without a disk, the product installed in C:\\Program Files\\Tolvane with its root folder\n"
    "C:\\VNTL, and the engine at checkpoint 1 monitoring C: and D:.\n"
    "\n"
    "  --clock TIME       a discrete-event clock starting at this local time in every process\n"
    "                     (for tests); without it the machine runs on the host's clock\n"
    "  --timezone RULE    the machine's time zone as a POSIX TZ rule (EST5EDT,M4.1.0,M10.5.0);\n"
    "                     without it: the host's zone on the host's clock, UTC with --clock\n"
    "\n"
    "Use it with: tolvane --machine PATH ...\n";

// Checks only the shape, character by character against kShape. Any digit fits a 'd' and every
// other character must match exactly, so 9999-99-99 99:99:99 passes, while a missing leading zero
// fails on the length.
bool ClockText(std::string_view text) {
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

// Checks the operand and the option values before any folder is touched; an empty string means the
// line is fine.
std::string Check(const CommandLine& line) {
  if (line.operands.size() != 1) return "needs one PATH, the folder of the new machine";
  if (line.operands[0].empty()) return "PATH is empty";
  if (auto clock = line.options.find("clock");
      clock != line.options.end() && !ClockText(clock->second)) {
    return "--clock \"" + clock->second + "\" is not a time of the form YYYY-MM-DD HH:MM:SS";
  }
  if (auto zone = line.options.find("timezone"); zone != line.options.end()) {
    std::string error;
    if (!plat::front_end::CheckTimeZoneRule(zone->second, error)) {
      return "--timezone \"" + zone->second + "\" is not a time-zone rule: " + error;
    }
  }
  return "";
}

int Run(const CommandLine& line) {
  const std::string& folder = line.operands[0];
  std::error_code ec;
  // An existing machine.ini is refused before anything else, so init does not write over a
  // machine.
  if (std::filesystem::exists(folder + "/machine.ini", ec)) {
    return Fail(line, kExitUsage, folder + " holds a machine already");
  }
  MachineClock clock;
  if (auto value = line.options.find("clock"); value != line.options.end())
    clock.clock = value->second;
  // The time zone is the given rule if there is one, otherwise the host's zone on the host's
  // clock. With --clock and no rule it stays unset, which the help describes as UTC.
  if (auto value = line.options.find("timezone"); value != line.options.end()) {
    clock.timezone = value->second;
  } else if (!clock.clock) {
    clock.timezone = HostTimeZone();
  }
  // Remembered so that the cleanup below knows whether to empty the folder or delete it.
  const bool existed = std::filesystem::exists(folder, ec);
  // A path that exists must be an empty directory; a plain file fails is_directory.
  if (existed &&
      (!std::filesystem::is_directory(folder, ec) || !std::filesystem::is_empty(folder, ec))) {
    return Fail(line, kExitUsage,
                folder + " is not empty: a new machine needs a new or empty folder");
  }
  std::string error;
  auto machine = MakeMachine(folder, clock, error);
  if (!machine) {
    // Leave nothing half made behind: the folder was new or empty.
    if (existed) {
      // Removes only the contents and keeps the folder the user gave. Errors go into ec and are
      // ignored.
      for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
      }
    } else {
      // The folder did not exist before this run, so it is removed whole.
      std::filesystem::remove_all(folder, ec);
    }
    return Fail(line, kExitFailure, error);
  }
  // Unlike a failed MakeMachine, a failed start leaves the new machine folder in place.
  const std::optional<std::string> drives = StartOnce(*machine, error);
  if (!drives)
    return Fail(line, kExitFailure, "the library did not start on the new machine: " + error);
  Say("Made the machine " + folder + ": Windows 98, Tolvane installed, checkpoint 1 on C: D:\n\n" +
      *drives);
  return kExitSuccess;
}

}  // namespace

Command MachineInitCommand() {
  Command command;
  command.syntax = {"machine init",
                    "machine init PATH",
                    "make a new machine like the demo machine in PATH",
                    kHelp,
                    {{"clock", 0, true}, {"timezone", 0, true}}};
  command.check = &Check;
  // A standalone command: it runs before any machine is opened, since the machine does not exist
  // yet.
  command.standalone = &Run;
  return command;
}

}  // namespace tolvane
