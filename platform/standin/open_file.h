// An open file of the machine: a host descriptor holding the share-mode locks of its open.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/standin/change_gate.h"
#include "platform/standin/host_fd.h"

namespace plat::standin {

class Machine;
class DriveChanges;

class OpenFile final : public File {
 public:
  /// `hostPath` names the file for its stored attributes (the archive bit is set again by the
  /// first change made through this handle).
  OpenFile(Machine& machine, DriveChanges& changes, UniqueFd fd, std::string dosPath,
           std::string hostPath, std::uint32_t access);

  Error Read(std::span<char> buffer, std::uint32_t& got) override;
  Error Write(std::string_view data, std::uint32_t& written) override;
  Error Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position) override;
  Error SetEndOfFile() override;
  Error GetSize(std::uint64_t& size) override;

 private:
  /// Drive checks and bookkeeping before a change: write access, the disk, the change told to
  /// the hook through `gate` (which is to live until the change is made), the archive bit.
  Error BeforeChange(ChangeGate& gate, FileChangeKind kind);

  Machine& machine_;
  DriveChanges& changes_;
  UniqueFd fd_;
  std::string dosPath_;
  std::string hostPath_;
  std::uint32_t access_;
  bool archiveSet_ = false;
};

}  // namespace plat::standin
