#include "drives/vwin32_queries.h"

#include <array>
#include <memory>

#include "platform/system.h"

namespace cfx {

namespace {

constexpr std::uint32_t kDiocDosIoctl = 1;      // Int 21h function 44h, IOCTL
constexpr std::uint32_t kDiocDosDriveInfo = 6;  // Int 21h function 73h, drive information
constexpr std::uint32_t kCarry = 1;

// Runs one call on the device with the carry preset: true when the device call worked and
// the carry came back clear. The device's buffer is passed beside the register block, so the
// block's address registers (EDX, EDI) carry no address here.
bool CallVwin32(LibraryState& state, std::uint32_t code, plat::DosRegisters& registers,
                std::span<std::uint8_t> buffer) {
  std::unique_ptr<plat::Device> device;
  if (state.machine.system().OpenDevice("\\\\.\\vwin32", device) != 0) return false;
  registers.flags = kCarry;
  return device->IoControl(code, registers, buffer) && (registers.flags & kCarry) == 0;
}

}  // namespace

std::int32_t HasAssociatedDrive(LibraryState& state, DriveIndex drive) {
  // Drive map information: allocation length, information length, flags, Int 13h unit, the
  // associated drive map (32 bits, offset 4), the partition start sector (64 bits).
  std::array<std::uint8_t, 16> info{};
  info[0] = static_cast<std::uint8_t>(info.size());
  plat::DosRegisters registers;
  registers.ebx = static_cast<std::uint32_t>(drive.value() + 1);
  registers.ecx = 0x086F;  // category 08h, minor code 6Fh: Get Drive Map Info
  registers.eax = 0x440D;  // generic IOCTL for block devices
  if (!CallVwin32(state, kDiocDosIoctl, registers, info)) return 0;
  std::uint32_t associated = 0;
  for (std::size_t i = 8; i-- > 4;) associated = associated << 8 | std::uint32_t{info[i]};
  return associated != 0 ? 1 : 0;
}

std::int32_t GetExtendedDpb(LibraryState& state, int driveNumber,
                            std::span<std::uint8_t, kExtendedDpbSize> buffer) {
  plat::DosRegisters registers;
  registers.edx = static_cast<std::uint32_t>(driveNumber);
  registers.ecx = kExtendedDpbSize;
  registers.eax = 0x7302;  // Get Extended DPB
  return CallVwin32(state, kDiocDosDriveInfo, registers, buffer) ? 1 : 0;
}

}  // namespace cfx
