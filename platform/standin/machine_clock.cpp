// The Clock of the stand-in machine: the kernel's time, read through the machine's time zone
// (`[system] timezone`, read when the machine opens).
#include <cctype>

#include "platform/standin/machine.h"
#include "platform/standin/time_zone.h"

namespace plat::standin {

namespace {

// Keeps a reference to the kernel, so the kernel must outlive the clock; the machine destroys its
// clock before its kernel. Every reading starts from the kernel's UTC file time, and the zone is
// copied once at construction.
class MachineClock final : public Clock {
 public:
  MachineClock(Kernel& kernel, TimeZoneInformation zone)
      : kernel_(kernel), zone_(std::move(zone)) {}

  FileTime GetSystemTimeAsFileTime() override { return kernel_.Now(); }

  SystemTime GetSystemTime() override {
    SystemTime time;
    FileTimeToSystemTime(kernel_.Now(), time);
    return time;
  }

  SystemTime GetLocalTime() override {
    SystemTime time;
    FileTime local = 0;
    const FileTime utc = kernel_.Now();
    // Local time is UTC minus the bias in minutes, with the bias taken at the same instant. For
    // example, a bias of 300 shifts 17:00 UTC to 12:00. If the shift leaves the range of file
    // times, the UTC reading is returned, since this call reports no failure.
    if (!ShiftByMinutes(utc, -BiasAtUtc(zone_, utc), local)) local = utc;
    FileTimeToSystemTime(local, time);
    return time;
  }

  std::uint32_t GetTickCount() override {
    // Wraps after 49.7 days, as the Windows count does.
    return static_cast<std::uint32_t>(kernel_.NowMs());
  }

  TimeZoneInformation GetTimeZoneInformation() override { return zone_; }

  bool SystemTimeToTzSpecificLocalTime(const SystemTime& utc, SystemTime& local) override {
    FileTime time = 0;
    // Takes the bias at the instant being converted, so a summer date gets the summer bias even
    // when the kernel's time is in winter.
    return SystemTimeToFileTime(utc, time) && ShiftByMinutes(time, -BiasAtUtc(zone_, time), time) &&
           FileTimeToSystemTime(time, local);
  }

  bool TzSpecificLocalTimeToSystemTime(const SystemTime& local, SystemTime& utc) override {
    FileTime time = 0;
    return SystemTimeToFileTime(local, time) &&
           ShiftByMinutes(time, BiasAtLocal(zone_, time), time) && FileTimeToSystemTime(time, utc);
  }

  bool FileTimeToLocalFileTime(FileTime utc, FileTime& local) override {
    // Unlike SystemTimeToTzSpecificLocalTime, this takes the bias at the kernel's current time,
    // not at `utc`. A winter file time read in summer is therefore shifted by the summer bias.
    return ShiftByMinutes(utc, -BiasAtUtc(zone_, kernel_.Now()), local);
  }

  bool LocalFileTimeToFileTime(FileTime local, FileTime& utc) override {
    return ShiftByMinutes(local, BiasAtUtc(zone_, kernel_.Now()), utc);
  }

  bool SetSystemTime(const SystemTime& utc) override {
    FileTime time = 0;
    if (!SystemTimeToFileTime(utc, time)) return false;
    kernel_.SetNow(time);
    return true;
  }

  bool SetLocalTime(const SystemTime& local) override {
    FileTime time = 0;
    // The bias is the one in force now, not at the new time being set.
    if (!SystemTimeToFileTime(local, time) ||
        !ShiftByMinutes(time, BiasAtUtc(zone_, kernel_.Now()), time)) {
      return false;
    }
    kernel_.SetNow(time);
    return true;
  }

 private:
  Kernel& kernel_;
  const TimeZoneInformation zone_;
};

// "YYYY-MM-DD HH:MM:SS", every field with exactly its digits.
bool ParseClockValue(std::string_view text, SystemTime& time) {
  // Each 'd' position must be a digit and every other character must match exactly. Calendar
  // validity, such as day 30 in February, is left to the final SystemTimeToFileTime check.
  static constexpr std::string_view kPattern = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kPattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
  }
  auto field = [&](std::size_t at, std::size_t digits) {
    std::uint16_t value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
      // At most four digits are read, so the value stays at or below 9999 and fits in 16 bits.
      value = static_cast<std::uint16_t>(value * 10 + (text[i] - '0'));
    }
    return value;
  };
  time = SystemTime{};
  time.year = field(0, 4);
  time.month = field(5, 2);
  time.day = field(8, 2);
  time.hour = field(11, 2);
  time.minute = field(14, 2);
  time.second = field(17, 2);
  FileTime check = 0;
  return SystemTimeToFileTime(time, check);
}

}  // namespace

std::unique_ptr<Clock> MakeClock(Machine& machine) {
  std::string error;
  auto zone = MachineTimeZone(machine.config().system().timezone, error);
  // The configuration was checked when it was read; a rule that fails here counts as UTC.
  if (!zone) zone = MachineTimeZone("", error);
  return std::make_unique<MachineClock>(machine.kernel(), std::move(*zone));
}

std::optional<FileTime> ClockStartUtc(const SystemConfig& system, std::string& error) {
  // A missing clock becomes "", which fails the pattern and yields the error below.
  const std::string value = system.clock.value_or("");
  SystemTime local;
  if (!ParseClockValue(value, local)) {
    error = "machine.ini: [system] clock=" + value +
            " is not a valid time (YYYY-MM-DD HH:MM:SS, a local time)";
    return std::nullopt;
  }
  auto zone = MachineTimeZone(system.timezone, error);
  if (!zone) return std::nullopt;
  FileTime start = 0;
  // Its result is ignored because ParseClockValue already proved the conversion succeeds.
  SystemTimeToFileTime(local, start);
  // The clock value is a local time, so UTC is the local time plus the bias there. For example,
  // 12:00 with a bias of -60 starts at 11:00 UTC.
  if (!ShiftByMinutes(start, BiasAtLocal(*zone, start), start)) {
    error = "machine.ini: [system] clock=" + value + " is out of range in its time zone";
    return std::nullopt;
  }
  return start;
}

}  // namespace plat::standin
