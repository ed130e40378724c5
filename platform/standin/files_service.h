// The machine's Files service: DOS paths on the drive folders, with FAT's rules (names without
// regard to case, 8.3 aliases, DOS wildcards, attributes, share modes) and Windows' error codes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/standin/change_gate.h"
#include "platform/standin/drive_changes.h"
#include "platform/standin/drive_paths.h"
#include "platform/standin/drive_state.h"

namespace plat::standin {

class Machine;

class FilesService final : public Files {
 public:
  explicit FilesService(Machine& machine);

  Error Open(std::string_view path, std::uint32_t desiredAccess, std::uint32_t shareMode,
             Disposition disposition, std::uint32_t attributes,
             std::unique_ptr<File>& file) override;
  Error Find(std::string_view pattern, std::vector<FindData>& entries) override;
  Error DeleteFile(std::string_view path) override;
  Error MoveFile(std::string_view from, std::string_view to) override;
  Error ReplaceFile(std::string_view from, std::string_view to) override;
  Error CopyFile(std::string_view from, std::string_view to, bool failIfExists) override;
  Error CreateDirectory(std::string_view path) override;
  Error RemoveDirectory(std::string_view path) override;
  Error GetAttributes(std::string_view path, std::uint32_t& attributes) override;
  Error SetAttributes(std::string_view path, std::uint32_t attributes) override;
  Error GetShortPathName(std::string_view path, std::string& shortPath) override;
  Error GetTempFileName(std::string_view folder, std::string_view prefix, std::uint32_t unique,
                        std::string& path) override;
  Error FindEx(std::string_view pattern, FindDetail detail,
               std::vector<FindData>& entries) override;

  /// The machine's change counts, and the drives whose changes are told to the change hook.
  DriveChanges& changes() { return changes_; }

 private:
  struct HostOpen {
    UniqueFd fd;
    std::string hostPath;
    bool created = false;
  };
  /// What an open asks for. `strictAttributes` refuses to recreate a hidden or system file
  /// with attributes that lack those bits, as CreateFile does.
  struct OpenRequest {
    std::uint32_t access = 0;
    std::uint32_t share = 0;
    Disposition disposition = Disposition::kOpenExisting;
    std::uint32_t attributes = 0;
    bool strictAttributes = false;

    bool Writes() const { return (access & access::kWrite) != 0; }
    bool Truncates() const {
      return disposition == Disposition::kCreateAlways ||
             disposition == Disposition::kTruncateExisting;
    }
  };
  /// CreateFile after the fault check, on a resolved path.
  Error OpenResolved(ResolvedPath& path, const OpenRequest& request, HostOpen& out);
  /// Opens the file the path names; `oldStored` gets its stored attributes when it is to be
  /// recreated.
  Error OpenExisting(ResolvedPath& path, const OpenRequest& request, const DriveState& drive,
                     HostOpen& out, std::optional<std::uint32_t>& oldStored);
  /// Creates the missing file; `raced` when someone made it meanwhile (the path then names
  /// what is there, to be opened instead), which only the first attempt may meet.
  Error CreateMissing(ResolvedPath& path, const OpenRequest& request, const DriveState& drive,
                      bool firstAttempt, HostOpen& out, bool& raced);
  /// After the open: the share mode, the hidden and system bits asked for, the truncation.
  Error SettleOpened(ResolvedPath& path, const OpenRequest& request,
                     std::optional<std::uint32_t> oldStored, HostOpen& out);
  /// Keeps the alias of a name the machine just made, so that it is numbered in creation order.
  void RememberAlias(int parentFd, const std::string& name);
  Error Move(std::string_view from, std::string_view to, bool replace);
  /// Resolves both ends of a move, with the drive checks in the order MoveFile makes them.
  Error ResolveMoveEnds(const DosPath& source, const DosPath& target, ResolvedPath& src,
                        ResolvedPath& dst);
  /// Renames the source entry to `newName` in the target's folder, once no open refuses to
  /// share deletion.
  Error Rename(ResolvedPath& src, ResolvedPath& dst, const std::string& newName, unsigned flags,
               bool replaces);
  Error CopyResolved(ResolvedPath& source, ResolvedPath& target, bool failIfExists);
  /// Tells the change hook of a change of `path` when its drive is watched (ChangeGate); the
  /// hook's refusal is the result, and `gate` is to live until the change is made.
  Error Tell(ChangeGate& gate, FileChangeKind kind, const ResolvedPath& path,
             const ChangedEntry& entry = {}, std::uint32_t attributes = 0);
  /// Deletes the entry (a file or a link) once no open refuses to share deletion.
  Error Unlink(ResolvedPath& path, int flags);

  Machine& machine_;
  DriveChanges changes_;
  DrivePaths paths_;
};

}  // namespace plat::standin
