// The machine's Volumes service: drive types, volume information and free space from the
// [drive X] sections of machine.ini, the used space measured on the drive folders.
#include <algorithm>
#include <mutex>

#include "platform/standin/disk_usage.h"
#include "platform/standin/drive_state.h"
#include "platform/standin/machine.h"

namespace plat::standin {

namespace {

constexpr std::uint32_t kCasePreserved = 0x2;  // FS_CASE_IS_PRESERVED
constexpr std::uint32_t kUnicodeOnDisk = 0x4;  // FS_UNICODE_STORED_ON_DISK

/// The drive letter of a root ("C:\", "C:" or "C:/"); 0 when the text is no root.
char RootLetter(std::string_view root) {
  // Accepts only two or three characters: "c:" and "C:/" give 'C', while "C:\WINDOWS" and "1:"
  // give 0. Lower case is turned into upper case, so each lookup uses an upper-case letter.
  if (root.size() < 2 || root.size() > 3 || root[1] != ':') return 0;
  if (root.size() == 3 && root[2] != '\\' && root[2] != '/') return 0;
  char c = root[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return (c >= 'A' && c <= 'Z') ? c : 0;
}

/// The letter of any path on a drive ("C:\WINDOWS" too), as the free-space calls accept it.
char PathLetter(std::string_view path) {
  // Only the first two characters are checked, so "C:\WINDOWS" gives 'C' where RootLetter would
  // refuse it.
  if (path.size() < 2 || path[1] != ':') return 0;
  return RootLetter(path.substr(0, 2));
}

// Cluster figures for one drive, filled by Measure and read by both free-space calls. clusterBytes
// is sectorsPerCluster times bytesPerSector.
struct Figures {
  std::uint64_t clusterBytes = 0;
  std::uint64_t totalClusters = 0;
  std::uint64_t freeClusters = 0;
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerSector = 0;
};

// Each public call first asks the machine's fault list whether to fail, passing the call's name
// and its argument. It then reads the [drive X] configuration under the machine's config mutex.
// Measure releases that mutex before the drive folder is measured.
class VolumesService final : public Volumes {
 public:
  explicit VolumesService(Machine& machine) : machine_(machine), usage_(machine.folder()) {}

  DriveType GetDriveType(std::string_view root) override {
    // A fault gives kUnknown, since this call returns a type and no error. Text that is not a
    // root, or a drive that doesn't exist, gives kNoRootDir.
    if (machine_.faults().Check("GetDriveType", root) != err::kSuccess) {
      return DriveType::kUnknown;
    }
    char letter = RootLetter(root);
    if (letter == 0) return DriveType::kNoRootDir;
    DriveState drive = ReadDriveState(machine_, letter);
    return drive.exists ? drive.type : DriveType::kNoRootDir;
  }

  Error GetVolumeInformation(std::string_view root, VolumeInformation& info) override {
    // info is reset first, so every failing return leaves it at its defaults.
    info = VolumeInformation{};
    if (Error e = machine_.faults().Check("GetVolumeInformation", root)) return e;
    char letter = RootLetter(root);
    if (letter == 0) return err::kInvalidName;
    if (Error e = CheckDriveReady(ReadDriveState(machine_, letter))) return e;
    std::lock_guard guard(machine_.config_mutex());
    const DriveConfig* drive = machine_.config().drive(letter);
    if (drive == nullptr) return err::kPathNotFound;
    info.label = drive->label;
    // A serial number of its own for every drive letter and label, the same each time.
    std::uint32_t serial = 2166136261u;
    // Each byte of the letter, followed by the label, is XORed into the value, which is then
    // multiplied, wrapping at 32 bits.
    for (char c : std::string(1, letter) + drive->label) {
      serial = (serial ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    info.serialNumber = serial;
    info.maxComponentLength = 255;
    info.fileSystemFlags = kCasePreserved | kUnicodeOnDisk;
    if (drive->fileCompression) info.fileSystemFlags |= fsflags::kFileCompression;
    if (drive->compressed) info.fileSystemFlags |= fsflags::kVolumeIsCompressed;
    if (drive->type == DriveType::kCdRom) {
      info.fileSystemName = "CDFS";
    } else {
      // Without a totalClusters setting, the count comes from the capacity. 2097152 KB with
      // 512-byte sectors and 8 sectors per cluster is 2147483648 / 4096 = 524288 clusters, at or
      // above 65525, so "FAT32". A zero cluster size counts as 0 clusters, so "FAT".
      std::uint64_t clusterBytes =
          static_cast<std::uint64_t>(drive->bytesPerSector) * drive->sectorsPerCluster;
      std::uint64_t clusters = drive->totalClusters.value_or(
          clusterBytes == 0 ? 0 : drive->capacityKb * 1024 / clusterBytes);
      info.fileSystemName = clusters >= 65525 ? "FAT32" : "FAT";
    }
    return err::kSuccess;
  }

  Error GetDiskFreeSpace(std::string_view root, DiskFreeSpace& space) override {
    space = DiskFreeSpace{};
    if (Error e = machine_.faults().Check("GetDiskFreeSpace", root)) return e;
    Figures f;
    if (Error e = Measure(root, f)) return e;
    space.sectorsPerCluster = f.sectorsPerCluster;
    space.bytesPerSector = f.bytesPerSector;
    // The 32-bit fields cannot hold larger counts, so they are capped at UINT32_MAX rather than
    // wrapped.
    space.freeClusters =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(f.freeClusters, UINT32_MAX));
    space.totalClusters =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(f.totalClusters, UINT32_MAX));
    return err::kSuccess;
  }

  Error GetDiskFreeSpaceEx(std::string_view root, DiskFreeSpaceEx& space) {
    space = DiskFreeSpaceEx{};
    if (Error e = machine_.faults().Check("GetDiskFreeSpaceEx", root)) return e;
    Figures f;
    if (Error e = Measure(root, f)) return e;
    space.totalBytes = f.totalClusters * f.clusterBytes;
    space.totalFreeBytes = f.freeClusters * f.clusterBytes;
    // The bytes available to the caller are set to the total free bytes; no per-caller limit is
    // applied.
    space.freeBytesAvailable = space.totalFreeBytes;
    return err::kSuccess;
  }

  DiskFreeSpaceExProc LookupDiskFreeSpaceEx() override {
    // An empty function tells the caller that the call is missing. The function returned calls
    // back into this service, so it must not be used once the service is gone.
    if (machine_.faults().Check("GetProcAddress", "GetDiskFreeSpaceExA") != err::kSuccess) {
      return {};
    }
    {
      std::lock_guard guard(machine_.config_mutex());
      const SystemConfig& system = machine_.config().system();
      // The first Windows 95 builds (up to 1000) have no such call.
      bool early95 =
          system.platformId == 1 && system.minorVersion == 0 && (system.build & 0xFFFF) <= 1000;
      if (early95) return {};
    }
    return [this](std::string_view root, DiskFreeSpaceEx& space) {
      return GetDiskFreeSpaceEx(root, space);
    };
  }

  std::uint32_t GetLogicalDrives() override {
    if (machine_.faults().Check("GetLogicalDrives") != err::kSuccess) return 0;
    std::uint32_t mask = 0;
    std::lock_guard guard(machine_.config_mutex());
    for (const DriveConfig& drive : machine_.config().drives()) {
      // Bit 0 stands for A and bit 2 for C, so drives A and C give binary 101, which is 5. Drives
      // of type kNoRootDir add no bit.
      if (drive.type != DriveType::kNoRootDir) mask |= 1u << (drive.letter - 'A');
    }
    return mask;
  }

 private:
  Error Measure(std::string_view root, Figures& f) {
    // PathLetter lets any path on the drive be given. A drive that isn't ready fails here with
    // CheckDriveReady's error, before the configuration is read.
    char letter = PathLetter(root);
    if (letter == 0) return err::kPathNotFound;
    if (Error e = CheckDriveReady(ReadDriveState(machine_, letter))) return e;
    std::optional<std::uint64_t> freeKb;
    std::optional<std::uint32_t> totalOverride;
    std::uint64_t capacityKb = 0;
    {
      std::lock_guard guard(machine_.config_mutex());
      const DriveConfig* drive = machine_.config().drive(letter);
      if (drive == nullptr) return err::kPathNotFound;
      f.sectorsPerCluster = drive->sectorsPerCluster;
      f.bytesPerSector = drive->bytesPerSector;
      // The settings are copied out so that the lock can be released before the drive folder is
      // measured.
      freeKb = drive->freeKb;
      totalOverride = drive->totalClusters;
      capacityKb = drive->capacityKb;
    }
    f.clusterBytes = static_cast<std::uint64_t>(f.sectorsPerCluster) * f.bytesPerSector;
    // A totalClusters setting overrides the count derived from the capacity.
    f.totalClusters = totalOverride ? *totalOverride : capacityKb * 1024 / f.clusterBytes;
    // A freeKb setting takes precedence over measuring. Otherwise the bytes DiskUsage reports for
    // the drive folder are turned into clusters and taken from the total, never going below 0: 600
    // used clusters of 500 total leaves 0 free.
    if (freeKb) {
      f.freeClusters = *freeKb * 1024 / f.clusterBytes;
    } else {
      std::uint64_t used =
          usage_.UsedBytes(letter, machine_.DriveFolder(letter), f.clusterBytes) / f.clusterBytes;
      f.freeClusters = f.totalClusters - std::min(used, f.totalClusters);
    }
    return err::kSuccess;
  }

  Machine& machine_;
  DiskUsage usage_;
};

}  // namespace

// The service keeps a reference to `machine`, which must outlive it.
std::unique_ptr<Volumes> MakeVolumes(Machine& machine) {
  return std::make_unique<VolumesService>(machine);
}

}  // namespace plat::standin
