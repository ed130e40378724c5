#include "platform/standin/machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/file_changes.h"
#include "platform/standin/host_io.h"
#include "platform/ui.h"

namespace plat::standin {

namespace {

std::mutex currentMutex;
std::atomic<std::uint64_t> nextSerial{0};
Machine* current = nullptr;
// A machine opened from TOLVANE_MACHINE lives as long as the process: it is never closed, so
// that nothing of it runs during the process's static destruction.
Machine* environmentMachine = nullptr;

/// flock, tried again when a signal cut it short; true when the lock is held.
bool FlockRetrying(int fd, int operation) {
  int result = 0;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

/// The largest faults.ini read: far more than any list of faults needs.
constexpr std::size_t kMaxFaultsFileBytes = 1024 * 1024;

/// The faults of <folder>/faults.ini, none when there is no such file; nullopt, with `error`
/// set, when it cannot be read.
std::optional<std::vector<Fault>> ReadFaultsFile(const std::string& folder, std::string& error) {
  const std::string path = folder + "/faults.ini";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return std::vector<Fault>();
  std::string text;
  if (!ReadRegularHostFile(path, kMaxFaultsFileBytes, text, error)) return std::nullopt;
  return ParseFaultsFile(text, error);
}

}  // namespace

std::unique_ptr<Machine> Machine::Open(const std::string& folderIn, std::string& error,
                                       const front_end::RunningClock* running) {
  std::string folder = folderIn;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  {
    std::lock_guard guard(currentMutex);
    if (current != nullptr) {
      error = "another machine is open in this process (" + current->folder() + ")";
      return nullptr;
    }
  }
  std::string text;
  if (!ReadHostFile(folder + "/machine.ini", text)) {
    error = folder + "/machine.ini cannot be read";
    return nullptr;
  }
  auto config = MachineConfig::Parse(text, error);
  if (!config) return nullptr;
  auto faults = ReadFaultsFile(folder, error);
  if (!faults) return nullptr;

  ClockMode mode = ClockMode::kHost;
  FileTime start = 0;
  if (config->system().clock) {
    auto utc = ClockStartUtc(config->system(), error);
    if (!utc) return nullptr;
    start = *utc;
    mode = config->system().speed == 0 ? ClockMode::kDiscrete : ClockMode::kRunning;
  }
  double speed = config->system().speed;
  if (running != nullptr) {
    if (!(running->speed > 0 && running->speed <= 1e6)) {
      error = "a running clock's speed is above 0 and at most 1000000";
      return nullptr;
    }
    // From the start given, else where the machine's own clock starts.
    if (running->startUtc) {
      start = *running->startUtc;
    } else if (mode == ClockMode::kHost) {
      start = HostUtcNow();
    }
    mode = ClockMode::kRunning;
    speed = running->speed;
  }
  auto kernel = std::make_unique<Kernel>(mode, start, speed);
  std::unique_ptr<Machine> machine(new Machine(folder, std::move(*config), std::move(kernel)));
  {
    std::lock_guard guard(currentMutex);
    if (current != nullptr) {
      error = "another machine is open in this process (" + current->folder() + ")";
      return nullptr;
    }
    current = machine.get();
  }
  // Counted from here: the nth matching call of the process that opened the machine.
  for (Fault& fault : *faults) machine->faults_.Add(std::move(fault));
  if (FileChangeHook* hook = GetFileChangeHook()) hook->Attach(*machine);
  return machine;
}

Machine::Machine(std::string folder, MachineConfig config, std::unique_ptr<Kernel> kernel)
    : folder_(std::move(folder)),
      serial_(nextSerial.fetch_add(1) + 1),
      config_(std::move(config)),
      kernel_(std::move(kernel)) {
  openerScope_.emplace(*kernel_);
  MakeHostFolders(folder_ + "/log");
  // Held shared while the machine is open, so that a restart can tell it runs alone; it waits
  // while a restart runs. Its name is no machine lock's (those end in .lock).
  openLock_ = OpenMachineFile(folder_, "locks/machine.open", O_RDWR | O_CREAT | O_CLOEXEC);
  if (openLock_ >= 0) FlockRetrying(openLock_, LOCK_SH);
  clock_ = MakeClock(*this);
  threads_ = MakeThreads(*this);
  files_ = MakeFiles(*this);
  volumes_ = MakeVolumes(*this);
  system_ = MakeSystem(*this);
  profiles_ = MakeProfiles(*this);
  registry_ = MakeRegistry(*this);
  processes_ = MakeProcesses(*this);
  ui_ = MakeUi(*this);
}

Machine::~Machine() {
  {
    std::lock_guard guard(currentMutex);
    if (current == this) current = nullptr;
  }
  // Every wait ends from here on, so that the threads the machine started can finish. They
  // are joined first, since they may still use any service; the services then go in the
  // reverse order of their making.
  kernel_->Shutdown();
  threads_.reset();
  ui_.reset();
  processes_.reset();
  registry_.reset();
  profiles_.reset();
  system_.reset();
  volumes_.reset();
  files_.reset();
  clock_.reset();
  if (openLock_ >= 0) ::close(openLock_);
  openerScope_.reset();
}

Error Machine::RunAlone(const std::function<void()>& work) {
  if (openLock_ < 0) return err::kAccessDenied;
  // Turning the shared lock into an exclusive one may drop it first: it is taken again after.
  const bool alone = FlockRetrying(openLock_, LOCK_EX | LOCK_NB);
  if (alone) work();
  FlockRetrying(openLock_, LOCK_SH);
  return alone ? err::kSuccess : err::kSharingViolation;
}

std::string Machine::DriveFolder(char letter) const {
  return folder_ + "/drives/" + static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

bool Machine::SetConfigValue(std::string_view section, std::string_view key,
                             std::string_view value) {
  std::lock_guard guard(configMutex_);
  IniText ini = config_.ini();
  ini.Set(section, key, value);
  std::string text = ini.Text();
  std::string error;
  auto parsed = MachineConfig::Parse(text, error);
  if (!parsed || !WriteHostFileAtomic(folder_ + "/machine.ini", text)) return false;
  config_ = std::move(*parsed);
  return true;
}

IniText Machine::ReadConfigFile(std::string_view name) {
  std::string text;
  ReadHostFile(folder_ + "/" + std::string(name), text);
  return IniText(text, IniText::Options{true, "\n"});
}

bool Machine::WriteConfigFile(std::string_view name, const IniText& text) {
  return WriteHostFileAtomic(folder_ + "/" + std::string(name), text.Text());
}

void Machine::AppendLog(std::string_view name, std::string_view line) {
  std::lock_guard guard(logMutex_);
  std::string text(line);
  text += '\n';
  AppendMachineFile(folder_, "log/" + std::string(name), text);
}

Machine* CurrentStandin() {
  std::lock_guard guard(currentMutex);
  return current;
}

}  // namespace plat::standin

namespace plat {

bool HasCurrentMachine() {
  if (standin::CurrentStandin() != nullptr) return true;
  const char* folder = std::getenv("TOLVANE_MACHINE");
  return folder != nullptr && *folder != '\0';
}

Machine& CurrentMachine() {
  if (auto* machine = standin::CurrentStandin()) return *machine;
  static std::mutex openMutex;
  std::lock_guard guard(openMutex);
  if (auto* machine = standin::CurrentStandin()) return *machine;
  const char* folder = std::getenv("TOLVANE_MACHINE");
  if (folder == nullptr || *folder == '\0') {
    std::fprintf(stderr, "no machine: set TOLVANE_MACHINE to a machine folder\n");
    std::exit(70);
  }
  std::string error;
  standin::environmentMachine = standin::Machine::Open(folder, error).release();
  if (standin::environmentMachine == nullptr) {
    std::fprintf(stderr, "cannot open the machine %s: %s\n", folder, error.c_str());
    std::exit(70);
  }
  return *standin::environmentMachine;
}

}  // namespace plat
