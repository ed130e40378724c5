#include "engine/recorder.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/checkpoint_data.h"
#include "engine/engine_state.h"
#include "engine/product_paths.h"
#include "platform/file_changes.h"
#include "platform/machine.h"
#include "platform/standin/companions.h"
#include "platform/threads.h"

namespace krc32 {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

/// The path below the drive's root: "C:\DATA\A.TXT" is "\DATA\A.TXT".
std::string_view BelowRoot(std::string_view path) {
  return path.size() > 2 ? path.substr(2) : std::string_view("\\");
}

/// True when `path` (upper case) is `folder` (upper case) or inside it.
bool Inside(std::string_view path, std::string_view folder) {
  return path.size() >= folder.size() && path.substr(0, folder.size()) == folder &&
         (path.size() == folder.size() || path[folder.size()] == '\\');
}

/// The folder holding a path below the root ("\DATA" for "\DATA\A.TXT", "\" for "\A.TXT").
std::string ParentOf(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == 0 || slash == std::string_view::npos ? std::string("\\")
                                                       : std::string(path.substr(0, slash));
}

/// The lock that keeps recording on a drive and closing its checkpoint apart, in every process.
std::string LockName(int drive) {
  return std::string("record-") + static_cast<char>('A' + drive);
}

/// What this process knows of the log of the checkpoint being recorded on one drive: what its
/// records keep, read up to `length`. Other processes append to the log too; what they added
/// is read before each change.
struct DriveLog {
  std::uint64_t machine = 0;
  std::int32_t checkpoint = 0;
  std::string folder;
  std::uint64_t length = 0;
  /// Paths (upper case, below the root) whose state at the checkpoint's start the log keeps:
  /// saved, or made during the checkpoint. A further change of them adds nothing.
  std::set<std::string> kept;
  std::uint32_t copies = 0;  ///< the highest saved copy number used
};

/// Moves what is kept of `from` and of everything inside it to `to`.
void MoveKept(std::set<std::string>& kept, const std::string& from, const std::string& to) {
  std::vector<std::string> moved;
  for (auto it = kept.lower_bound(from); it != kept.end() && it->compare(0, from.size(), from) == 0;
       ++it) {
    if (Inside(*it, from)) moved.push_back(*it);
  }
  for (const std::string& path : moved) {
    kept.erase(path);
    kept.insert(to + path.substr(from.size()));
  }
}

/// Forgets `path` and everything inside it.
void EraseKept(std::set<std::string>& kept, const std::string& path) {
  for (auto it = kept.lower_bound(path);
       it != kept.end() && it->compare(0, path.size(), path) == 0;) {
    it = Inside(*it, path) ? kept.erase(it) : std::next(it);
  }
}

void Apply(DriveLog& log, const LogRecord& record) {
  const std::string path = Upper(record.name);
  if (record.copy > log.copies && record.kind != LogKind::kRenamed) log.copies = record.copy;
  switch (record.kind) {
    case LogKind::kCreated:
    case LogKind::kContent:
    case LogKind::kAttributes:
    case LogKind::kFolderCreated:
      log.kept.insert(path);
      break;
    case LogKind::kDeleted:
      log.kept.erase(path);
      break;
    case LogKind::kFolderRemoved:
      EraseKept(log.kept, path);
      break;
    case LogKind::kRenamed:
      MoveKept(log.kept, path, Upper(record.second));
      break;
    case LogKind::kSection:
    case LogKind::kRenaming:
    case LogKind::kOther:
      break;
  }
}

struct Recorder final : plat::FileChangeHook {
  void Attach(plat::Machine& machine) override { LoadEngineState(machine); }
  plat::Error BeforeChange(plat::Machine& machine, const plat::FileChange& change,
                           plat::ChangedFile& file) override;
  void AfterChange(plat::Machine&, const plat::FileChange&) override {
    if (!held.empty()) held.pop_back();
  }

  std::mutex mutex;
  std::array<DriveLog, 26> logs;
  /// The checkpoint root on `drive` ("C:\VNTL\CPS"), empty when the product's root folder is
  /// not registered: read from the registry once per machine and checkpoint number.
  std::string RootOf(plat::Machine& machine, std::uint64_t serial, std::int32_t checkpoint,
                     int drive) {
    std::lock_guard guard(mutex);
    if (rootsMachine != serial || rootsCheckpoint != checkpoint) {
      roots = {};
      rootsMachine = serial;
      rootsCheckpoint = checkpoint;
    }
    auto& known = roots[static_cast<std::size_t>(drive)];
    if (!known) known = CheckpointRoot(machine, drive).value_or("");
    return *known;
  }

  std::uint64_t rootsMachine = 0;
  std::int32_t rootsCheckpoint = -1;
  std::array<std::optional<std::string>, 26> roots;

  /// The drive locks held by this thread's changes, innermost last (nested changes of the
  /// recorder's own writes hold none).
  static thread_local std::vector<std::unique_ptr<plat::MachineLock>> held;
  /// Set while the thread records: the recorder's own writes are not recorded.
  static thread_local bool recording;
};

thread_local std::vector<std::unique_ptr<plat::MachineLock>> Recorder::held;
thread_local bool Recorder::recording = false;

/// The recording of one change, under the drive's lock and the recorder's mutex.
class ChangeRecording {
 public:
  ChangeRecording(plat::Machine& machine, DriveLog& log, int drive)
      : files_(machine.files()), log_(log), drive_(drive) {}

  /// Reads what other processes added to the log; `recorded` false when the checkpoint has no
  /// folder on the drive (nothing can be recorded there).
  plat::Error Sync(bool& recorded);
  plat::Error Record(const plat::FileChange& change, plat::ChangedFile& file);

 private:
  std::string Dos(std::string_view below) const {
    return std::string{static_cast<char>('A' + drive_), ':'} + std::string(below);
  }
  std::string LogPath() const { return log_.folder + "\\CPC.LOG"; }
  /// A record of the entry at `below` as it is now: attributes, 8.3 form and, unless it is
  /// kept already or `save` is false, its content saved.
  plat::Error Describe(LogKind kind, std::string_view below, plat::ChangedFile& file, bool save,
                       LogRecord& record);
  plat::Error SaveCopy(plat::ChangedFile& file, std::uint32_t number);
  plat::Error Append(const std::vector<LogRecord>& records);

  plat::Files& files_;
  DriveLog& log_;
  int drive_;
};

plat::Error ChangeRecording::Sync(bool& recorded) {
  recorded = true;
  if (log_.length > 0) {
    // A log of the size read last has nothing new: its size alone says so, without opening it.
    std::vector<plat::FindData> found;
    if (files_.FindEx(LogPath(), plat::FindDetail::kStatus, found) == plat::err::kSuccess &&
        found.size() == 1 && found[0].size == log_.length) {
      return plat::err::kSuccess;
    }
  }
  std::unique_ptr<plat::File> file;
  const plat::Error opened =
      files_.Open(LogPath(), plat::access::kRead,
                  plat::share::kRead | plat::share::kWrite | plat::share::kDelete,
                  plat::Disposition::kOpenExisting, plat::attr::kNormal, file);
  if (opened == plat::err::kFileNotFound || opened == plat::err::kPathNotFound) {
    std::uint32_t attributes = 0;
    const plat::Error e = files_.GetAttributes(log_.folder, attributes);
    if (e == plat::err::kFileNotFound || e == plat::err::kPathNotFound ||
        (e == plat::err::kSuccess && (attributes & plat::attr::kDirectory) == 0)) {
      recorded = false;  // the checkpoint has no folder on this drive
      return plat::err::kSuccess;
    }
    if (e != plat::err::kSuccess) return e;
    // No log yet: nothing recorded in this checkpoint so far.
    log_.length = 0;
    log_.kept.clear();
    log_.copies = 0;
    return plat::err::kSuccess;
  }
  if (opened != plat::err::kSuccess) return opened;
  std::uint64_t size = 0;
  if (plat::Error e = file->GetSize(size)) return e;
  if (size < log_.length) {
    log_.length = 0;
    log_.kept.clear();
    log_.copies = 0;
  }
  if (size == log_.length) return plat::err::kSuccess;
  if (plat::Error e =
          file->Seek(static_cast<std::int64_t>(log_.length), plat::SeekOrigin::kBegin, nullptr)) {
    return e;
  }
  std::string tail(static_cast<std::size_t>(size - log_.length), '\0');
  std::uint32_t got = 0;
  if (plat::Error e = file->Read(std::span<char>(tail.data(), tail.size()), got)) return e;
  tail.resize(got);
  std::vector<LogRecord> records;
  std::size_t used = 0;
  // A record cut short (a power cut while it was written) or damaged ends what counts: the next
  // record is written over it.
  DecodeRecords(tail, records, used);
  for (const LogRecord& record : records) Apply(log_, record);
  log_.length += used;
  return plat::err::kSuccess;
}

plat::Error ChangeRecording::SaveCopy(plat::ChangedFile& file, std::uint32_t number) {
  const std::string copy = SavedCopyPath(log_.folder, number);
  plat::Error e = file.CopyContent(copy);
  if (e == plat::err::kPathNotFound &&
      files_.CreateDirectory(log_.folder + "\\FILES") == plat::err::kSuccess) {
    e = file.CopyContent(copy);
  }
  if (e != plat::err::kSuccess) files_.DeleteFile(copy);
  return e;
}

plat::Error ChangeRecording::Describe(LogKind kind, std::string_view below, plat::ChangedFile& file,
                                      bool save, LogRecord& record) {
  const std::string path = Dos(below);
  record.kind = kind;
  record.name = std::string(below);
  std::uint32_t attributes = 0;
  if (files_.GetAttributes(path, attributes) == plat::err::kSuccess) {
    record.attributes = attributes == plat::attr::kNormal ? 0 : attributes;
    std::string shortPath;
    if (files_.GetShortPathName(path, shortPath) == plat::err::kSuccess && shortPath.size() > 2 &&
        BelowRoot(shortPath) != below) {
      record.second = std::string(BelowRoot(shortPath));
    }
  }
  if ((record.attributes & plat::attr::kDirectory) != 0) return plat::err::kSuccess;
  record.size = static_cast<std::uint32_t>(file.Size());
  if (!save || log_.kept.count(Upper(below)) != 0) return plat::err::kSuccess;
  record.copy = log_.copies + 1;
  return SaveCopy(file, record.copy);
}

plat::Error ChangeRecording::Append(const std::vector<LogRecord>& records) {
  if (records.empty()) return plat::err::kSuccess;
  std::string bytes;
  if (log_.length == 0) bytes = EncodeRecord(LogRecord{});  // section 0: recorded while current
  for (const LogRecord& record : records) bytes += EncodeRecord(record);
  std::unique_ptr<plat::File> file;
  if (plat::Error e = files_.Open(LogPath(), plat::access::kWrite, plat::share::kRead,
                                  plat::Disposition::kOpenAlways, plat::attr::kNormal, file)) {
    return e;
  }
  plat::Error e =
      file->Seek(static_cast<std::int64_t>(log_.length), plat::SeekOrigin::kBegin, nullptr);
  std::uint32_t written = 0;
  if (e == plat::err::kSuccess) e = file->Write(bytes, written);
  if (e == plat::err::kSuccess && written != bytes.size()) e = plat::err::kDiskFull;
  if (e == plat::err::kSuccess) e = file->SetEndOfFile();
  if (e != plat::err::kSuccess) {
    // Nothing of a record that did not go in whole may count.
    if (file->Seek(static_cast<std::int64_t>(log_.length), plat::SeekOrigin::kBegin, nullptr) ==
        plat::err::kSuccess) {
      file->SetEndOfFile();
    }
    return e;
  }
  std::vector<LogRecord> decoded;
  std::size_t used = 0;
  DecodeRecords(bytes, decoded, used);
  for (const LogRecord& record : decoded) Apply(log_, record);
  log_.length += bytes.size();
  return plat::err::kSuccess;
}

plat::Error ChangeRecording::Record(const plat::FileChange& change, plat::ChangedFile& file) {
  const std::string below(BelowRoot(change.path));
  const bool kept = log_.kept.count(Upper(below)) != 0;
  std::vector<LogRecord> records;
  LogRecord record;
  switch (change.kind) {
    case plat::FileChangeKind::kCreate:
      record.kind = LogKind::kCreated;
      record.name = below;
      records.push_back(record);
      break;
    case plat::FileChangeKind::kCreateFolder:
      record.kind = LogKind::kFolderCreated;
      record.name = below;
      records.push_back(record);
      break;
    case plat::FileChangeKind::kWrite:
    case plat::FileChangeKind::kTruncate:
      if (kept) return plat::err::kSuccess;
      if (plat::Error e = Describe(LogKind::kContent, below, file, true, record)) return e;
      records.push_back(record);
      break;
    case plat::FileChangeKind::kSetAttributes:
      if (kept) return plat::err::kSuccess;
      if (plat::Error e = Describe(LogKind::kAttributes, below, file, true, record)) return e;
      records.push_back(record);
      break;
    case plat::FileChangeKind::kDelete:
      if (plat::Error e = Describe(LogKind::kDeleted, below, file, true, record)) return e;
      records.push_back(record);
      break;
    case plat::FileChangeKind::kRemoveFolder:
      if (plat::Error e = Describe(LogKind::kFolderRemoved, below, file, false, record)) return e;
      records.push_back(record);
      break;
    case plat::FileChangeKind::kRename: {
      const std::string target(BelowRoot(change.target));
      if (change.replaces) {
        // The file replaced goes as a deletion would: `file` is that file.
        if (plat::Error e = Describe(LogKind::kDeleted, target, file, true, record)) return e;
        records.push_back(record);
      }
      LogRecord renaming;
      if (plat::Error e = Describe(LogKind::kRenaming, below, file, false, renaming)) return e;
      renaming.size = 0;
      records.push_back(renaming);
      LogRecord renamed;
      renamed.kind = LogKind::kRenamed;
      renamed.attributes = renaming.attributes;
      renamed.replaced = change.replaces;
      renamed.name = below;
      renamed.second = target;
      records.push_back(renamed);
      break;
    }
  }
  // A copy saved for a record that could not be written is left for the next one to reuse.
  return Append(records);
}

plat::Error Recorder::BeforeChange(plat::Machine& machine, const plat::FileChange& change,
                                   plat::ChangedFile& file) {
  held.push_back(nullptr);
  if (recording || change.path.size() < 3) return plat::err::kSuccess;
  const int drive = std::toupper(static_cast<unsigned char>(change.path[0])) - 'A';
  if (drive < 0 || drive > 25) return plat::err::kSuccess;
  struct Recording {
    Recording() { recording = true; }
    ~Recording() { recording = false; }
  } scope;
  EngineState state = LoadEngineState(machine);
  if (state.drives == kNotUsable || (state.drives >> drive & 1) == 0 || state.checkpoint <= 0) {
    return plat::err::kSuccess;
  }
  const std::uint64_t serial = plat::standin::MachineSerial(machine);
  const std::string root = Upper(RootOf(machine, serial, state.checkpoint, drive));
  // The product's checkpoint folders hold the engine's own data and what the library writes
  // there: none of it is a change to undo. A move out of them or into them is recorded as any
  // other.
  if (root.empty() ||
      (Inside(Upper(change.path), root) &&
       (change.kind != plat::FileChangeKind::kRename || Inside(Upper(change.target), root)))) {
    return plat::err::kSuccess;
  }

  std::unique_ptr<plat::MachineLock> lock;
  if (plat::Error e = plat::standin::WaitForMachineLock(machine, LockName(drive), lock)) return e;
  // Read again under the lock: a checkpoint closed meanwhile is not recorded into.
  state = ReadEngineState(machine);
  if (state.drives == kNotUsable || (state.drives >> drive & 1) == 0 || state.checkpoint <= 0) {
    return plat::err::kSuccess;
  }
  const std::string checkpointRoot = RootOf(machine, serial, state.checkpoint, drive);
  if (checkpointRoot.empty()) return plat::err::kSuccess;
  char name[16];
  std::snprintf(name, sizeof name, "\\%06X", static_cast<unsigned>(state.checkpoint));
  const std::string folder = checkpointRoot + name;
  std::lock_guard guard(mutex);
  DriveLog& log = logs[static_cast<std::size_t>(drive)];
  if (log.machine != serial || log.checkpoint != state.checkpoint || log.folder != folder) {
    log = DriveLog{serial, state.checkpoint, folder, 0, {}, 0};
  }
  ChangeRecording writer(machine, log, drive);
  bool recorded = false;
  if (plat::Error e = writer.Sync(recorded)) return e;
  if (!recorded) return plat::err::kSuccess;
  if (plat::Error e = writer.Record(change, file)) return e;
  // The lock stays until the change is made, so that the checkpoint cannot close in between.
  held.back() = std::move(lock);
  return plat::err::kSuccess;
}

Recorder& TheRecorder() {
  // Never destroyed: a machine may still be closing while the process ends.
  static Recorder* recorder = new Recorder;
  return *recorder;
}

/// The engine is told of changes from the moment it is loaded.
[[maybe_unused]] const bool registered = [] {
  plat::SetFileChangeHook(&TheRecorder());
  return true;
}();

}  // namespace

void CloseRecording(plat::Machine& machine, int drive, std::string_view folderView) {
  const std::string folder(folderView);
  plat::Files& files = machine.files();
  std::unique_ptr<plat::MachineLock> lock;
  if (plat::standin::WaitForMachineLock(machine, LockName(drive), lock) != plat::err::kSuccess) {
    return;
  }
  Recorder::recording = true;
  struct Done {
    ~Done() { Recorder::recording = false; }
  } done;
  std::string bytes;
  plat::ReadWholeFile(files, folder + "\\CPC.LOG", bytes);
  std::vector<LogRecord> records;
  std::size_t used = 0;
  DecodeRecords(bytes, records, used);
  if (used == 0 || used != bytes.size()) {
    // The log as its whole records say: its section alone when nothing was recorded, and
    // without what a power cut or damage left after its last whole record.
    bytes = used == 0 ? EncodeRecord(LogRecord{}) : bytes.substr(0, used);
    if (plat::WriteWholeFile(files, folder + "\\CPC.LOG", bytes) != plat::err::kSuccess) return;
  }
  // The directory files are the engine's: those of an earlier close go.
  std::vector<plat::FindData> stale;
  if (files.Find(folder + "\\DIRS\\*.DIR", stale) == plat::err::kSuccess) {
    for (const plat::FindData& data : stale) {
      if ((data.attributes & plat::attr::kDirectory) == 0) {
        files.DeleteFile(folder + "\\DIRS\\" + data.name);
      }
    }
  }
  // The folders the log names, each once (the first spelling met), and the paths it names.
  std::map<std::string, std::string> folders;
  std::set<std::string> named;
  for (const LogRecord& record : records) {
    if (record.kind == LogKind::kSection) continue;
    for (const std::string* path : {&record.name, &record.second}) {
      if (path->empty() || (path == &record.second && record.kind != LogKind::kRenamed)) continue;
      named.insert(Upper(*path));
      const std::string parent = ParentOf(*path);
      folders.emplace(Upper(parent), parent);
    }
  }
  const std::string letter{static_cast<char>('A' + drive), ':'};
  std::uint32_t number = 0;
  for (const auto& [key, path] : folders) {
    const std::string dos = letter + (path == "\\" ? std::string("\\") : path);
    std::vector<plat::FindData> found;
    const std::string pattern = path == "\\" ? letter + "\\*.*" : dos + "\\*.*";
    const plat::Error listed = files.Find(pattern, found);
    const bool exists = listed == plat::err::kSuccess || listed == plat::err::kFileNotFound;
    std::vector<DirEntry> entries;
    for (const plat::FindData& data : found) {
      if (data.name == "." || data.name == "..") continue;
      DirEntry entry;
      entry.attributes = data.attributes == plat::attr::kNormal ? 0 : data.attributes;
      entry.size = static_cast<std::uint32_t>(data.size);
      entry.lastWrite = data.lastWriteTime;
      entry.name = data.name;
      entry.shortName = data.shortName;
      const std::string child = (key == "\\" ? std::string() : key) + "\\" + Upper(data.name);
      entry.changed = named.count(child) != 0;
      entries.push_back(std::move(entry));
    }
    std::string shortPath;
    if (path != "\\" && files.GetShortPathName(dos, shortPath) == plat::err::kSuccess &&
        shortPath.size() > 2 && BelowRoot(shortPath) != path) {
      shortPath = std::string(BelowRoot(shortPath));
    } else {
      shortPath.clear();
    }
    char name[32];
    std::snprintf(name, sizeof name, "\\DIRS\\%08X.DIR", ++number);
    const std::string dirFile = folder + name;
    const std::string text = EncodeDirFile(path, shortPath, exists, entries);
    if (plat::WriteWholeFile(files, dirFile, text) == plat::err::kPathNotFound &&
        files.CreateDirectory(folder + "\\DIRS") == plat::err::kSuccess) {
      plat::WriteWholeFile(files, dirFile, text);
    }
  }
}

}  // namespace krc32
