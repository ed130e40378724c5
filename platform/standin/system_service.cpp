// The machine's System service: version, folders, the vwin32 device of Windows 95 and 98 and
// restart requests.
#include <cstdio>
#include <mutex>

#include "platform/standin/drive_state.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"

namespace plat::standin {

namespace {

// Request codes IoControl answers; for any other code it returns false, so the caller sees the
// request as not handled at all.
constexpr std::uint32_t kDiocDosIoctl = 1;      // VWIN32_DIOC_DOS_IOCTL: Int 21h 4400h-4411h
constexpr std::uint32_t kDiocDosDriveInfo = 6;  // VWIN32_DIOC_DOS_DRIVEINFO: Int 21h 730Xh
// The carry bit in DosRegisters::flags: set with an error in AX on failure and cleared on success,
// as the Int 21h calls report it.
constexpr std::uint32_t kCarry = 1;
// DOS error codes returned in AX with the carry set.
constexpr std::uint32_t kDosInvalidFunction = 0x01;
constexpr std::uint32_t kDosInvalidDrive = 0x0F;
constexpr std::uint32_t kDosNotReady = 0x15;
constexpr std::uint32_t kDosBadLength = 0x18;

// Writes the low 16 bits little-endian, so 0x1234 lands as 0x34 then 0x12; at + 1 must lie inside
// the buffer, which the callers ensure through their size checks.
void Put16(std::span<std::uint8_t> buffer, std::size_t at, std::uint32_t value) {
  buffer[at] = static_cast<std::uint8_t>(value);
  buffer[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Low word first, then high word, so 4 lands as 04 00 00 00.
void Put32(std::span<std::uint8_t> buffer, std::size_t at, std::uint32_t value) {
  Put16(buffer, at, value);
  Put16(buffer, at + 2, value >> 16);
}

// Keeps the upper half of EAX and replaces only AX; the callers still return true, so a DOS-level
// failure counts as a request the device answered.
void Fail(DosRegisters& registers, std::uint32_t dosError) {
  registers.flags |= kCarry;
  registers.eax = (registers.eax & 0xFFFF0000) | dosError;
}

// The device OpenDevice hands out. It answers two DOS functions from a copy or a locked read of
// the machine's drive configuration.
class Vwin32 final : public Device {
 public:
  explicit Vwin32(Machine& machine) : machine_(machine) {}

  // Returns false only when the fault check fails or the code is unknown; a known code with any
  // other function still returns true, with carry set and invalid function in AX.
  bool IoControl(std::uint32_t code, DosRegisters& registers,
                 std::span<std::uint8_t> buffer) override {
    if (machine_.faults().Check("DeviceIoControl", "\\\\.\\vwin32") != err::kSuccess) {
      return false;
    }
    if (code == kDiocDosIoctl) {
      // Only the low words are compared, so whatever the upper halves of EAX and ECX hold is
      // ignored.
      if ((registers.eax & 0xFFFF) == 0x440D && (registers.ecx & 0xFFFF) == 0x086F) {
        DriveMapInfo(registers, buffer);
      } else {
        Fail(registers, kDosInvalidFunction);
      }
      return true;
    }
    if (code == kDiocDosDriveInfo) {
      if ((registers.eax & 0xFFFF) == 0x7302) {
        ExtendedDpb(registers, buffer);
      } else {
        Fail(registers, kDosInvalidFunction);
      }
      return true;
    }
    return false;
  }

 private:
  /// Int 21h 440Dh, CX 086Fh: Get Drive Map Info for drive BL (1 = A:).
  void DriveMapInfo(DosRegisters& registers, std::span<std::uint8_t> buffer) {
    std::uint32_t number = registers.ebx & 0xFF;
    // BL 0 fails as an invalid drive; the drive number is tested before the length, so a bad drive
    // with a short buffer reports invalid drive, not bad length.
    if (number < 1 || number > 26 || buffer.size() < 16) {
      Fail(registers, number < 1 || number > 26 ? kDosInvalidDrive : kDosBadLength);
      return;
    }
    char letter = static_cast<char>('A' + number - 1);
    std::lock_guard guard(machine_.config_mutex());
    const DriveConfig* drive = machine_.config().drive(letter);
    // A drive of type kNoRootDir is treated exactly like a letter with no drive configured.
    if (drive == nullptr || drive->type == DriveType::kNoRootDir) {
      Fail(registers, kDosInvalidDrive);
      return;
    }
    buffer[1] = 16;  // information length
    buffer[2] = 0;   // flags
    buffer[3] =
        drive->type == DriveType::kFixed ? 0x80 : (drive->type == DriveType::kRemovable ? 0 : 0xFF);
    // Bit n stands for host letter 'A' + n, so a host of 'C' gives 1u << 2 = 4; a drive with no
    // host gets 0.
    Put32(buffer, 4, drive->host ? 1u << (*drive->host - 'A') : 0u);
    for (std::size_t i = 8; i < 16; ++i) buffer[i] = 0;  // partition start sector
    registers.flags &= ~kCarry;
  }

  /// Int 21h 7302h: Get Extended DPB for drive DL (1 = A:) into ES:DI, CX bytes long.
  void ExtendedDpb(DosRegisters& registers, std::span<std::uint8_t> buffer) {
    // Filled under the config lock and used after it is released, because ReadDriveState further
    // down runs without that lock held.
    DriveConfig drive;
    {
      std::lock_guard guard(machine_.config_mutex());
      const SystemConfig& system = machine_.config().system();
      // Windows 95 before its FAT32 release (builds up to 1000) knows no 7302h.
      if (system.platformId == 1 && system.minorVersion == 0 && (system.build & 0xFFFF) <= 1000) {
        registers.flags |= kCarry;
        // Unlike Fail, AX becomes 7300h rather than a DOS error code, and the upper half of EAX is
        // kept.
        registers.eax = (registers.eax & 0xFFFF0000) | 0x7300;
        return;
      }
      // DL 0 or above 26 finds no drive and fails the same way as an unconfigured letter.
      std::uint32_t number = registers.edx & 0xFF;
      const DriveConfig* found = number >= 1 && number <= 26
                                     ? machine_.config().drive(static_cast<char>('A' + number - 1))
                                     : nullptr;
      if (found == nullptr || found->type == DriveType::kNoRootDir) {
        Fail(registers, kDosInvalidDrive);
        return;
      }
      drive = *found;
    }
    // Both the real buffer and the length in CX must reach 63 bytes; this runs after the drive
    // lookup, so an invalid drive is reported first.
    if (buffer.size() < 63 || (registers.ecx & 0xFFFF) < 63) {
      Fail(registers, kDosBadLength);
      return;
    }
    // Only kNotReady maps to the not-ready error; every other drive-state error becomes invalid
    // drive.
    if (Error e = CheckDriveReady(ReadDriveState(machine_, drive.letter))) {
      Fail(registers, e == err::kNotReady ? kDosNotReady : kDosInvalidDrive);
      return;
    }
    // Clears all 63 bytes so that every field not written below reads as zero.
    std::fill(buffer.begin(), buffer.begin() + 63, std::uint8_t{0});
    // The loop makes shift floor(log2) of sectorsPerCluster: for 8, 2, 4 and 8 pass and 16 stops
    // it, giving 3. For 0 or 1 it stays 0, and the cap of 31 ends the loop on very large counts.
    std::uint32_t shift = 0;
    while ((2u << shift) <= drive.sectorsPerCluster && shift < 31) ++shift;
    Put16(buffer, 0, 61);                                       // length of the DPB
    buffer[2] = static_cast<std::uint8_t>(drive.letter - 'A');  // drive (0 = A:)
    buffer[3] = static_cast<std::uint8_t>(drive.letter - 'A');  // unit
    Put16(buffer, 4, drive.bytesPerSector);                     // bytes per sector
    buffer[6] =
        static_cast<std::uint8_t>(drive.sectorsPerCluster - 1);    // highest sector in cluster
    buffer[7] = static_cast<std::uint8_t>(shift);                  // cluster shift
    buffer[0x19] = drive.type == DriveType::kFixed ? 0xF8 : 0xF0;  // media descriptor
    registers.flags &= ~kCarry;
  }

  Machine& machine_;
};

// The System service MakeSystem builds. Each method runs its fault check first, and all but
// GetVersion return that check's error.
class SystemService final : public System {
 public:
  explicit SystemService(Machine& machine) : machine_(machine) {}

  VersionInfo GetVersion() override {
    // The check's result is not used, so an injected fault here never makes GetVersion fail.
    machine_.faults().Check("GetVersionEx");
    std::lock_guard guard(machine_.config_mutex());
    const SystemConfig& system = machine_.config().system();
    VersionInfo info;
    info.majorVersion = system.majorVersion;
    info.minorVersion = system.minorVersion;
    info.buildNumber = system.build;
    info.platformId = system.platformId;
    return info;
  }

  Error GetWindowsDirectory(std::string& folder) override {
    // Cleared before the fault check, so a failed call leaves the folder empty.
    folder.clear();
    if (Error e = machine_.faults().Check("GetWindowsDirectory")) return e;
    std::lock_guard guard(machine_.config_mutex());
    folder = machine_.config().system().windows;
    return err::kSuccess;
  }

  Error GetTempPath(std::string& folder) override {
    folder.clear();
    if (Error e = machine_.faults().Check("GetTempPath")) return e;
    std::lock_guard guard(machine_.config_mutex());
    folder = machine_.config().system().temp;
    // The result always ends in a backslash: "C:\TEMP" becomes "C:\TEMP\", and an empty configured
    // folder becomes "\".
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return err::kSuccess;
  }

  Error OpenDevice(std::string_view name, std::unique_ptr<Device>& device) override {
    device.reset();
    if (Error e = machine_.faults().Check("CreateFile", name)) return e;
    bool nt;
    {
      std::lock_guard guard(machine_.config_mutex());
      nt = machine_.config().system().platformId == platform_id::kNT;
    }
    // Only \\.\vwin32, in any letter case, opens, and only on a machine that is not NT; every
    // other name, or any name on NT, gets file not found.
    if (nt || !EqualsNoCase(name, "\\\\.\\vwin32")) return err::kFileNotFound;
    device = std::make_unique<Vwin32>(machine_);
    return err::kSuccess;
  }

  Error ExitWindows(std::uint32_t flags) override {
    if (Error e = machine_.faults().Check("ExitWindowsEx")) return e;
    // Reboot wins when both bits are set, and neither bit means logoff; nothing is stopped here,
    // the request only becomes a line appended to restarts.log.
    const char* what = (flags & exit_windows::kReboot) != 0     ? "reboot"
                       : (flags & exit_windows::kShutdown) != 0 ? "shutdown"
                                                                : "logoff";
    char line[64];
    std::snprintf(line, sizeof line, "ExitWindowsEx 0x%08X %s", flags, what);
    machine_.AppendLog("restarts.log", line);
    return err::kSuccess;
  }

 private:
  Machine& machine_;
};

}  // namespace

// The service keeps a reference to the machine, so the machine must outlive it.
std::unique_ptr<System> MakeSystem(Machine& machine) {
  return std::make_unique<SystemService>(machine);
}

}  // namespace plat::standin
