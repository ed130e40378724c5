// libtvplatform.so shows other programs only the platform's interface: the names of namespace
// plat that platform/exported.h marks. The rest of the stand-in stays inside it.
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cfx/elf_symbols.h"

namespace {

std::string Demangled(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  return status == 0 && text != nullptr ? std::string(text.get()) : name;
}

// The name a symbol is about: "typeinfo for plat::Files" is about plat::Files.
std::string_view Subject(std::string_view name) {
  for (std::string_view prefix : {"typeinfo name for ", "typeinfo for ", "vtable for "}) {
    if (name.starts_with(prefix)) return name.substr(prefix.size());
  }
  return name;
}

TEST(PlatformExportsTest, TheSharedMachineExportsItsInterfaceAndNothingOfTheStandinBeyondIt) {
  std::set<std::string> symbols;
  std::string error;
  ASSERT_TRUE(tolvane::test::ReadDefinedDynamicSymbols(TOLVANE_PLATFORM_OBJECT, symbols, error))
      << error;
  // What the stand-in engine and disk service use (platform/standin/companions.h).
  constexpr std::string_view kCompanions[] = {
      "plat::standin::IniText",           "plat::standin::ReadMachineFile(",
      "plat::standin::WriteMachineFile(", "plat::standin::StampMachineFile(",
      "plat::standin::AppendMachineLog(", "plat::standin::WaitForMachineLock(",
      "plat::standin::MachineSerial(",    "plat::standin::ReadDriveOutside(",
      "plat::standin::WatchDrives(",      "plat::standin::WatchedDrives("};
  std::set<std::string> seen;
  for (const std::string& symbol : symbols) {
    const std::string name = Demangled(symbol);
    const std::string_view subject = Subject(name);
    EXPECT_TRUE(subject.starts_with("plat::")) << name;
    if (subject.starts_with("plat::standin::")) {
      bool companion = false;
      for (std::string_view allowed : kCompanions) companion |= subject.starts_with(allowed);
      EXPECT_TRUE(companion) << name;
    }
    seen.insert(std::string(subject.substr(0, subject.find('('))));
  }
  for (const char* wanted :
       {"plat::CurrentMachine", "plat::HasCurrentMachine", "plat::front_end::OpenMachine",
        "plat::front_end::AddScriptLines", "plat::front_end::InstallTerminalUser", "plat::Files",
        "plat::SetFileChangeHook", "plat::UnrecordedChanges::Active"}) {
    EXPECT_EQ(seen.count(wanted), 1u) << wanted;
  }
}

// A test program reaches into the stand-in, so it holds the static copy of the machine: were
// libtvplatform.so (or a shared object that needs it) loaded too, the process would hold two
// machines, each with its own current machine.
TEST(PlatformExportsTest, ATestProgramHoldsOneMachineAndNoSharedCopyOfIt) {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  for (const std::string& object : loaded) {
    for (const char* shared : {"libtvplatform.so", "libkrc32.so", "libchkdsk.so", "libcfx.so"}) {
      EXPECT_EQ(object.find(shared), std::string::npos) << object;
    }
  }
}

}  // namespace
