/*
 * Reads a whole file into memory, checks that it is a 64-bit little-endian ELF object, then looks
 * for the first SHT_DYNSYM section header and walks that section's 24-byte symbol entries. Each
 * symbol name is resolved through the string table section that the section's sh_link field names.
 * Every offset is read through ReadLe, so a header or symbol pointing past the file ends the scan
 * instead of reading outside the buffer.
 */
#include "tests/cfx/elf_symbols.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tolvane::test {
namespace {

constexpr std::uint32_t kSectionDynSym = 11;  // SHT_DYNSYM
// ELF64 section header and symbol entry sizes, as the format fixes them.
constexpr std::size_t kSectionHeaderSize = 64;
constexpr std::size_t kSymbolSize = 24;

/// A little-endian unsigned value of `size` bytes at `offset`, or false when it lies outside.
bool ReadLe(const std::vector<unsigned char>& data, std::uint64_t offset, int size,
            std::uint64_t& value) {
  // Written as a subtraction so that a large offset plus size cannot wrap around.
  if (offset > data.size() || data.size() - offset < static_cast<std::uint64_t>(size)) {
    return false;
  }
  value = 0;
  // Bytes are gathered from the highest address down, so the first byte lands in the low bits:
  // bytes 34 12 give 0x1234.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | data[offset + static_cast<unsigned>(i)];
  return true;
}

}  // namespace

bool ReadDefinedDynamicSymbols(const std::string& path, std::set<std::string>& names,
                               std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  // Bytes 4 and 5 are the ELF class and data encoding; 2 and 1 mean 64-bit and little-endian.
  if (data.size() < 64 ||
      std::memcmp(data.data(),
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      data[4] != 2 || data[5] != 1) {
    error = path + ": not a 64-bit little-endian ELF file";
    return false;
  }
  std::uint64_t sectionsAt = 0, sectionCount = 0;
  // e_shoff and e_shnum of the ELF64 header.
  ReadLe(data, 0x28, 8, sectionsAt);
  ReadLe(data, 0x3C, 2, sectionCount);
  auto section = [&](std::uint64_t index, std::uint64_t field, int size, std::uint64_t& value) {
    return ReadLe(data, sectionsAt + index * kSectionHeaderSize + field, size, value);
  };
  for (std::uint64_t i = 0; i < sectionCount; ++i) {
    std::uint64_t type = 0;
    if (!section(i, 0x04, 4, type)) break;
    if (type != kSectionDynSym) continue;
    std::uint64_t symbolsAt = 0, symbolsSize = 0, link = 0, namesAt = 0, namesSize = 0;
    // An unreadable header, or a string table running past the file, ends the search and leads to
    // the "no dynamic symbol table" error.
    if (!section(i, 0x18, 8, symbolsAt) || !section(i, 0x20, 8, symbolsSize) ||
        !section(i, 0x28, 4, link) || !section(link, 0x18, 8, namesAt) ||
        !section(link, 0x20, 8, namesSize) || namesAt + namesSize > data.size()) {
      break;
    }
    // Only whole entries inside sh_size are read; a trailing partial entry is skipped.
    for (std::uint64_t at = symbolsAt; at + kSymbolSize <= symbolsAt + symbolsSize;
         at += kSymbolSize) {
      std::uint64_t name = 0, info = 0, sectionIndex = 0;
      if (!ReadLe(data, at, 4, name) || !ReadLe(data, at + 4, 1, info) ||
          !ReadLe(data, at + 6, 2, sectionIndex) || name >= namesSize) {
        error = path + ": damaged dynamic symbol table";
        return false;
      }
      const std::uint64_t binding = info >> 4;  // 1 global, 2 weak, 10 unique
      // Section index 0 is SHN_UNDEF, an undefined reference; local symbols and other bindings are
      // skipped as well.
      if (sectionIndex == 0 || (binding != 1 && binding != 2 && binding != 10)) continue;
      const char* text = reinterpret_cast<const char*>(data.data() + namesAt + name);
      // strnlen keeps the name inside the string table even when it has no terminating zero.
      names.insert(std::string(text, strnlen(text, namesSize - name)));
    }
    // Only the first dynamic symbol table found is read.
    return true;
  }
  error = path + ": no dynamic symbol table";
  return false;
}

}  // namespace tolvane::test
