// Plain host file access for the machine's own files (machine.ini, registry.ini, engine.ini,
// logs) in the machine folder. The drives' files go through the Files service instead.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace plat::standin {

/// Reads a whole host file; false when it cannot be read.
bool ReadHostFile(const std::string& path, std::string& text);
/// Reads a whole host file that must be a regular one of at most `limit` bytes (not a pipe
/// or a device, which could block or never end); false, with `error` saying why, otherwise.
bool ReadRegularHostFile(const std::string& path, std::size_t limit, std::string& text,
                         std::string& error);
/// Replaces a host file atomically (temporary file, flush, rename). The temporary file is
/// opened without following a link, and a link at `path` is replaced, never written through.
bool WriteHostFileAtomic(const std::string& path, std::string_view text);
/// Opens the file `relative` below the machine folder ("log/ui.log", "run/changes") with
/// `flags`, following no host link on the way: a folder of `relative` or the file itself that
/// is a link, or a file that is not a regular one, makes it fail (-1) rather than reach
/// another place or block. With O_CREAT the missing folders of `relative` are made.
int OpenMachineFile(const std::string& machineFolder, std::string_view relative, int flags,
                    mode_t mode = 0644);
/// Appends to a file below the machine folder in one write, creating it when missing; opened
/// as OpenMachineFile does.
bool AppendMachineFile(const std::string& machineFolder, std::string_view relative,
                       std::string_view text);
/// Creates a host folder and its missing parents.
bool MakeHostFolders(const std::string& path);

}  // namespace plat::standin
