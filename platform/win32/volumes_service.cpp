// Drives and volumes through the system's calls. GetDiskFreeSpaceExA is looked up at run time:
// the first Windows 95 releases do not have it.
#include <string>

#include "platform/volumes.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/windows_api.h"

namespace plat::win32 {

namespace {

using DiskFreeSpaceExA = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Holds no state of its own: every method forwards to one system call, and those that can fail
// return LastError() right after it, before another call can change the thread's last error.
class Win32Volumes final : public Volumes {
 public:
  DriveType GetDriveType(std::string_view root) override {
    // The std::string copy gives the system a null-terminated root, which a string_view need not
    // have. The system's code passes through unchanged, so a DriveType carries the system's
    // numbering, e.g. 3 for a fixed disk.
    return static_cast<DriveType>(::GetDriveTypeA(std::string(root).c_str()));
  }

  Error GetVolumeInformation(std::string_view root, VolumeInformation& info) override {
    // Zeroed buffers of MAX_PATH + 1 characters; sizeof hands the system that full size, so it
    // cannot write past them.
    char label[MAX_PATH + 1] = {};
    char fileSystem[MAX_PATH + 1] = {};
    DWORD serial = 0;
    DWORD maxComponent = 0;
    DWORD flags = 0;
    if (!::GetVolumeInformationA(std::string(root).c_str(), label, sizeof label, &serial,
                                 &maxComponent, &flags, fileSystem, sizeof fileSystem)) {
      return LastError();
    }
    // The fields are written only after the call succeeded, so on failure the caller's info keeps
    // what it held.
    info.label = label;
    info.serialNumber = serial;
    info.maxComponentLength = maxComponent;
    info.fileSystemFlags = flags;
    info.fileSystemName = fileSystem;
    return err::kSuccess;
  }

  Error GetDiskFreeSpace(std::string_view root, DiskFreeSpace& space) override {
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD totalClusters = 0;
    if (!::GetDiskFreeSpaceA(std::string(root).c_str(), &sectorsPerCluster, &bytesPerSector,
                             &freeClusters, &totalClusters)) {
      return LastError();
    }
    // The braces follow the member order: sectors per cluster, bytes per sector, free clusters,
    // total clusters. The early return above leaves space untouched on failure.
    space = {sectorsPerCluster, bytesPerSector, freeClusters, totalClusters};
    return err::kSuccess;
  }

  // An empty result when the module or the export is missing lets the caller tell that the call
  // does not exist on this system.
  DiskFreeSpaceExProc LookupDiskFreeSpaceEx() override {
    // GetModuleHandleA takes no reference on the module, so no path here has anything to free.
    HMODULE kernel = ::GetModuleHandleA("KERNEL32.DLL");
    if (kernel == nullptr) return {};
    FARPROC found = ::GetProcAddress(kernel, "GetDiskFreeSpaceExA");
    if (found == nullptr) return {};
    // A procedure address as the function type it has: the one conversion the lookup needs.
    auto call = reinterpret_cast<DiskFreeSpaceExA>(reinterpret_cast<void (*)()>(found));
    // The callable captures only the function pointer, so it does not refer to this Win32Volumes.
    return [call](std::string_view root, DiskFreeSpaceEx& space) -> Error {
      ULARGE_INTEGER available{};
      ULARGE_INTEGER total{};
      ULARGE_INTEGER free{};
      if (!call(std::string(root).c_str(), &available, &total, &free)) return LastError();
      // The 64-bit figures keep the call's order: bytes available to the caller, total bytes,
      // total free bytes.
      space = {available.QuadPart, total.QuadPart, free.QuadPart};
      return err::kSuccess;
    };
  }

  // A mask of present drives, bit 0 for A: and bit 2 for C:; 0x5 means A: and C: only.
  std::uint32_t GetLogicalDrives() override { return ::GetLogicalDrives(); }
};

}  // namespace

std::unique_ptr<Volumes> MakeVolumes() {
  return std::make_unique<Win32Volumes>();
}

}  // namespace plat::win32
