// The system's clock and time zone. The conversions between UTC and a local time at a given
// moment are computed from the zone's rules (GetTimeZoneInformation): Windows 95 and 98 have
// no call for them.
#include <string>

#include "platform/clock.h"
#include "platform/standin/time_zone.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

// Builds the aggregate by position, so the order here has to match SystemTime's member order:
// year, month, day of week, day, then hour down to milliseconds.
SystemTime FromWindows(const SYSTEMTIME& time) {
  return {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
          time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
}

// Starts zeroed, then copies every field by name, so the result does not depend on either struct's
// member order.
SYSTEMTIME ToWindows(const SystemTime& time) {
  SYSTEMTIME out{};
  out.wYear = time.year;
  out.wMonth = time.month;
  out.wDayOfWeek = time.dayOfWeek;
  out.wDay = time.day;
  out.wHour = time.hour;
  out.wMinute = time.minute;
  out.wSecond = time.second;
  out.wMilliseconds = time.milliseconds;
  return out;
}

// The length of -1 counts the terminator, so the whole name is converted into the 64-byte buffer
// in the ANSI code page; a name that does not fit, or fails to convert, gives 0 and so an empty
// string.
std::string Narrow(const WCHAR* text) {
  char buffer[64] = {};
  int length = ::WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
  return length > 0 ? std::string(buffer) : std::string();
}

// The high half goes above the low one: high 1 and low 2 give 0x100000002.
FileTime Join(const FILETIME& time) {
  return FileTime{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

// The inverse of Join; FILETIME lists its low half first, so the brace order is low, then high.
FILETIME Split(FileTime time) {
  return {static_cast<DWORD>(time & 0xFFFFFFFF), static_cast<DWORD>(time >> 32)};
}

class Win32Clock final : public Clock {
 public:
  FileTime GetSystemTimeAsFileTime() override {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return Join(now);
  }

  SystemTime GetSystemTime() override {
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    return FromWindows(now);
  }

  SystemTime GetLocalTime() override {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return FromWindows(now);
  }

  std::uint32_t GetTickCount() override { return ::GetTickCount(); }

  TimeZoneInformation GetTimeZoneInformation() override {
    TIME_ZONE_INFORMATION zone{};
    TimeZoneInformation info;
    // When the system cannot report its zone, the result is a default TimeZoneInformation with no
    // bias and no names.
    if (::GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return info;
    info.bias = zone.Bias;
    info.standardName = Narrow(zone.StandardName);
    info.standardDate = FromWindows(zone.StandardDate);
    info.standardBias = zone.StandardBias;
    info.daylightName = Narrow(zone.DaylightName);
    info.daylightDate = FromWindows(zone.DaylightDate);
    info.daylightBias = zone.DaylightBias;
    return info;
  }

  // The zone is read again on each call, so a change to it shows at once. The minus follows the
  // Windows rule UTC = local + bias: a bias of 300 minutes takes 17:00 UTC to 12:00 local. The
  // chain stops at the first step that fails, and only the last step writes local.
  bool SystemTimeToTzSpecificLocalTime(const SystemTime& utc, SystemTime& local) override {
    const TimeZoneInformation zone = GetTimeZoneInformation();
    FileTime time = 0;
    return SystemTimeToFileTime(utc, time) &&
           standin::ShiftByMinutes(time, -standin::BiasAtUtc(zone, time), time) &&
           FileTimeToSystemTime(time, local);
  }

  // The reverse of the conversion above: the bias is looked up at the local moment and added back,
  // so 12:00 local with a bias of 300 gives 17:00 UTC.
  bool TzSpecificLocalTimeToSystemTime(const SystemTime& local, SystemTime& utc) override {
    const TimeZoneInformation zone = GetTimeZoneInformation();
    FileTime time = 0;
    return SystemTimeToFileTime(local, time) &&
           standin::ShiftByMinutes(time, standin::BiasAtLocal(zone, time), time) &&
           FileTimeToSystemTime(time, utc);
  }

  // Unlike the two conversions above, this one leaves the bias to the system call; local is
  // written only on success.
  bool FileTimeToLocalFileTime(FileTime utc, FileTime& local) override {
    const FILETIME in = Split(utc);
    FILETIME out{};
    if (!::FileTimeToLocalFileTime(&in, &out)) return false;
    local = Join(out);
    return true;
  }

  bool LocalFileTimeToFileTime(FileTime local, FileTime& utc) override {
    const FILETIME in = Split(local);
    FILETIME out{};
    if (!::LocalFileTimeToFileTime(&in, &out)) return false;
    utc = Join(out);
    return true;
  }

  // Setting the clock needs the right to; where the system refuses, nothing changes.
  bool SetSystemTime(const SystemTime& utc) override {
    const SYSTEMTIME time = ToWindows(utc);
    return ::SetSystemTime(&time) != FALSE;
  }

  bool SetLocalTime(const SystemTime& local) override {
    const SYSTEMTIME time = ToWindows(local);
    return ::SetLocalTime(&time) != FALSE;
  }
};

}  // namespace

// Win32Clock has no fields, so every clock made here acts the same.
std::unique_ptr<Clock> MakeClock() {
  return std::make_unique<Win32Clock>();
}

}  // namespace plat::win32
