// The dynamic symbols a shared object defines, read from its ELF file (64-bit, little-endian),
// as `nm -D --defined-only` lists them.
#pragma once

#include <set>
#include <string>

namespace tolvane::test {

/// The names of the global and weak symbols that the object's dynamic symbol table defines.
/// False, with `error` set, when the file cannot be read or is not such an ELF object.
bool ReadDefinedDynamicSymbols(const std::string& path, std::set<std::string>& names,
                               std::string& error);

}  // namespace tolvane::test
