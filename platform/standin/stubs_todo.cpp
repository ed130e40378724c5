// Placeholder factories so that the machine links while its services are being written.
// Each service's own source file replaces its entry here.
#include "platform/standin/machine.h"
#include "platform/ui.h"

#include <cstdio>

namespace plat::standin {

std::unique_ptr<Clock> MakeClock(Machine&) { return nullptr; }
std::unique_ptr<Threads> MakeThreads(Machine&) { return nullptr; }
std::unique_ptr<Profiles> MakeProfiles(Machine&) { return nullptr; }
std::unique_ptr<Registry> MakeRegistry(Machine&) { return nullptr; }
std::unique_ptr<Processes> MakeProcesses(Machine&) { return nullptr; }
std::unique_ptr<Ui> MakeUi(Machine&) { return std::make_unique<Ui>(); }
// Until the clock with its time zones exists: the start time read as UTC.
std::optional<FileTime> ClockStartUtc(const SystemConfig& system, std::string& error) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!system.clock ||
      std::sscanf(system.clock->c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) {
    error = "machine.ini: [system] clock is not a valid time";
    return std::nullopt;
  }
  // Days from civil (proleptic Gregorian), then FILETIME ticks since 1601.
  y -= mo <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;  // since 1970
  const long long seconds = days * 86400 + h * 3600 + mi * 60 + s;
  return static_cast<FileTime>(116'444'736'000'000'000LL + seconds * 10'000'000LL);
}

}  // namespace plat::standin
