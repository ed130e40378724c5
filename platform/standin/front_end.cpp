// The front-end API on the stand-in machine.
#include "platform/front_end.h"

#include <mutex>

#include "platform/standin/companions.h"
#include "platform/standin/desktop.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"
#include "platform/standin/restart.h"
#include "platform/standin/scripted_user.h"
#include "platform/standin/time_zone.h"

namespace plat::front_end {

namespace {

// The scripted user of the current machine (opening the one TOLVANE_MACHINE names when none
// is open yet), or null without a machine.
standin::ScriptedUser* TheScriptedUser() {
  if (!HasCurrentMachine()) return nullptr;
  auto* desktop = dynamic_cast<standin::Desktop*>(&CurrentMachine().ui());
  return desktop != nullptr ? &desktop->scriptedUser() : nullptr;
}

// The current machine as the stand-in, or null (with `error` set) without one.
standin::Machine* TheStandin(std::string& error) {
  auto* machine =
      HasCurrentMachine() ? dynamic_cast<standin::Machine*>(&CurrentMachine()) : nullptr;
  if (machine == nullptr) error = "no machine is open";
  return machine;
}

}  // namespace

std::unique_ptr<Machine> OpenMachine(const std::string& folder, std::string& error) {
  return standin::Machine::Open(folder, error);
}

std::unique_ptr<Machine> OpenMachine(const std::string& folder, const RunningClock& clock,
                                     std::string& error) {
  return standin::Machine::Open(folder, error, &clock);
}

bool CheckTimeZoneRule(std::string_view rule, std::string& error) {
  // Only whether the rule parses counts here; the parsed rule itself is dropped.
  return standin::ParseTimeZoneRule(rule, error).has_value();
}

bool AddScriptLines(std::string_view lines, std::string& error) {
  standin::ScriptedUser* user = TheScriptedUser();
  if (user == nullptr) {
    error = "no machine is open";
    return false;
  }
  return user->Add(lines, error);
}

Error WaitForMachineLock(std::string_view name, std::unique_ptr<MachineLock>& lock) {
  // Without a machine this fails at once with kInvalidHandle instead of waiting.
  if (!HasCurrentMachine()) return err::kInvalidHandle;
  return standin::WaitForMachineLock(CurrentMachine(), name, lock);
}

bool ChangeDisk(char letter, bool present, std::string& error) {
  standin::Machine* machine = TheStandin(error);
  if (machine == nullptr) return false;
  // Upper-cases a lower-case letter, so 'a' checks drive A; any other non-letter is caught by the
  // range test below.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const std::string drive = std::string(1, letter) + ":";
  {
    // The lock covers only the reading of the drive's config and is released before the value is
    // written below.
    std::lock_guard guard(machine->config_mutex());
    const standin::DriveConfig* config =
        letter >= 'A' && letter <= 'Z' ? machine->config().drive(letter) : nullptr;
    // A drive configured as kNoRootDir counts as absent.
    if (config == nullptr || config->type == DriveType::kNoRootDir) {
      error = "the machine has no drive " + drive;
      return false;
    }
    if (config->type != DriveType::kRemovable && config->type != DriveType::kCdRom) {
      error = drive + " is neither a removable nor a CD-ROM drive: it takes no disk";
      return false;
    }
  }
  // For example, ChangeDisk('a', false) writes media = "0" in the "drive A" section.
  if (!machine->SetConfigValue(std::string("drive ") + letter, "media", present ? "1" : "0")) {
    error = "machine.ini cannot be written";
    return false;
  }
  return true;
}

bool RunDosCommand(std::string_view line, std::string& output, std::uint32_t& exitCode,
                   std::string& error) {
  standin::Machine* machine = TheStandin(error);
  if (machine == nullptr) return false;
  exitCode = standin::RunCommand(*machine, line, output);
  return true;
}

bool RestartMachine(RestartReport& report, std::string& error) {
  standin::Machine* machine = TheStandin(error);
  // Restart runs only when a machine is found, so `error` then comes from TheStandin alone.
  return machine != nullptr && standin::Restart(*machine, report, error);
}

std::vector<std::string> UnusedScriptLines() {
  standin::ScriptedUser* user = TheScriptedUser();
  // Empty without a scripted user.
  return user != nullptr ? user->UnusedLines() : std::vector<std::string>();
}

}  // namespace plat::front_end
