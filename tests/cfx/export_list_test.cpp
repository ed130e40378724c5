// libcfx.so exports exactly what resources/exports.map lists, and the names follow the
// library's naming of exports.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/cfx/elf_symbols.h"

namespace {

/// The names in the global list of a linker version script.
std::set<std::string> ReadExportList(const std::string& path) {
  // The whole script is read at once. A missing file gives an empty text and so an empty set,
  // which the first test rejects.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string script = std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), " ");
  std::set<std::string> names;
  const std::size_t global = script.find("global:");
  const std::size_t local = script.find("local:");
  if (global == std::string::npos || local == std::string::npos || local < global) return names;
  // 7 is the length of "global:", so the slice starts just after its colon and stops just before
  // "local:".
  std::stringstream list(script.substr(global + 7, local - global - 7));
  std::string name;
  while (std::getline(list, name, ';')) {
    // All whitespace inside an entry is removed, so "CFX_A;\n  CFX_B;" yields "CFX_A" and "CFX_B",
    // and the blank piece after the last `;` is dropped.
    name = std::regex_replace(name, std::regex(R"(\s+)"), "");
    if (!name.empty()) names.insert(name);
  }
  return names;
}

TEST(ExportListTest, SharedObjectExportsExactlyTheList) {
  const std::set<std::string> listed = ReadExportList(CFX_EXPORT_MAP);
  ASSERT_FALSE(listed.empty()) << CFX_EXPORT_MAP;
  std::set<std::string> exported;
  std::string error;
  ASSERT_TRUE(tolvane::test::ReadDefinedDynamicSymbols(CFX_SHARED_OBJECT, exported, error))
      << error;
  // Set equality fails both for an export that is not listed and for a listed name that is not
  // exported.
  EXPECT_EQ(exported, listed);
}

TEST(ExportListTest, ExportsAreNamedAsTheLibraryNamesThem) {
  const std::set<std::string> unprefixed = {"CheckDrives", "CheckSpaceOnDrives",
                                            "CheckScheduledCheckpoint"};
  for (const std::string& name : ReadExportList(CFX_EXPORT_MAP)) {
    // After the prefix there must be an upper-case letter and then only letters. "CFX_Foo" passes,
    // while "CFX_foo" and "CFX_Foo2" fail unless they are in `unprefixed`.
    EXPECT_TRUE(std::regex_match(name, std::regex("CFX_[A-Z][A-Za-z]*")) ||
                unprefixed.count(name) == 1)
        << name;
  }
}

}  // namespace
