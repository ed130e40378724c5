// The machine's Files service: DOS paths on the drive folders, with FAT's rules (names without
// regard to case, 8.3 aliases, DOS wildcards, attributes, share modes) and Windows' error codes.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"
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

  DrivePaths& paths() { return paths_; }

 private:
  struct HostOpen {
    UniqueFd fd;
    std::string hostPath;
    bool created = false;
  };
  /// Parses and resolves a path and checks its drive is ready.
  Error ResolveReady(std::string_view text, ResolvedPath& path, bool wildcardLast = false);
  /// CreateFile after the fault check: `strictAttributes` refuses to recreate a hidden or
  /// system file with attributes that lack those bits, as CreateFile does.
  Error OpenResolved(ResolvedPath& path, std::uint32_t access, std::uint32_t share,
                     Disposition disposition, std::uint32_t attributes, bool strictAttributes,
                     HostOpen& out);
  /// Keeps the alias of a name the machine just made, so that it is numbered in creation order.
  void RememberAlias(int parentFd, const std::string& name);
  Error Move(std::string_view from, std::string_view to, bool replace);
  Error CopyResolved(ResolvedPath& source, ResolvedPath& target, bool failIfExists);
  /// Deletes the entry (a file or a link) once no open refuses to share deletion.
  Error Unlink(ResolvedPath& path, int flags);

  Machine& machine_;
  DriveChanges changes_;
  DrivePaths paths_;
};

}  // namespace plat::standin
