// Plain host file access for the machine's own files (machine.ini, registry.ini, engine.ini,
// logs) in the machine folder. The drives' files go through the Files service instead.
#pragma once

#include <string>
#include <string_view>

namespace plat::standin {

/// Reads a whole host file; false when it cannot be read.
bool ReadHostFile(const std::string& path, std::string& text);
/// Replaces a host file atomically (temporary file, flush, rename).
bool WriteHostFileAtomic(const std::string& path, std::string_view text);
/// Appends to a host file in one write, creating it when missing.
bool AppendHostFile(const std::string& path, std::string_view text);
/// Creates a host folder and its missing parents.
bool MakeHostFolders(const std::string& path);

}  // namespace plat::standin
