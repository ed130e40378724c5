/*
 * Checks where the ini file is found and how values are read and written through it, and how a
 * value is read from the product's registry key. The ini path comes from the install folder, or is
 * C:\cpc.ini when no install path is known. A successful write, including a write with no value
 * that removes the key, sets frame.iniChanged. A failed write returns -1, logs its code and the
 * path, and leaves the flag clear. The registry reader fills in the default when the value is
 * missing or too long.
 */
#include "frame/config_store.h"

#include <gtest/gtest.h>

#include <string>

#include "cfx.h"
#include "frame/process_state.h"
#include "platform/registry.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::kIniPath;
using tolvane::test::LocateProduct;
using tolvane::test::TestMachine;

TEST(ConfigStoreTest, TheIniFileIsInTheInstallFolder) {
  InstalledMachine installed;
  LibraryState state(installed.machine());
  LocateIniFile(state);
  EXPECT_EQ(state.frame.iniPath.Get(), kIniPath);
}

// While the file is missing, the read gives its default. It picks up the file once it is written,
// so the value is not kept from an earlier read.
TEST(ConfigStoreTest, WithoutAnInstallPathTheIniFileIsAtTheRootOfC) {
  TestMachine bare;
  LibraryState lost(bare.machine());
  LocateIniFile(lost);
  EXPECT_EQ(lost.frame.iniPath.Get(), "C:\\cpc.ini");
  EXPECT_EQ(ReadIniInt(lost, "keepDays", 1), 1);
  bare.WriteFile("C:\\cpc.ini", "[CPC]\r\nkeepDays=9\r\n");
  EXPECT_EQ(ReadIniInt(lost, "keepDays", 1), 9);
}

TEST(ConfigStoreTest, WritingRaisesIniChangedAndNoValueDeletesTheKey) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  LocateProduct(state);

  EXPECT_EQ(CFX_WriteIniString(state, "CPC", "keepDays", "3"), 0);
  EXPECT_EQ(state.frame.iniChanged, 1);
  EXPECT_EQ(machine.IniValue("keepDays"), "3");
  EXPECT_EQ(ReadIniString(state, "keepDays", "", 32), "3");

  // The flag is cleared so that the check below sees the removal set it again on its own.
  state.frame.iniChanged = 0;
  EXPECT_EQ(CFX_WriteIniString(state, "CPC", "keepDays", std::nullopt), 0);
  EXPECT_EQ(state.frame.iniChanged, 1);
  EXPECT_EQ(machine.IniValue("keepDays"), "<none>");
  // The key is taken out of the file text, not left in place with an empty value.
  EXPECT_EQ(machine.Read(kIniPath).find("keepDays"), std::string::npos);
}

TEST(ConfigStoreTest, AFailedWriteIsLoggedAndGivesMinusOne) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  LocateProduct(state);
  machine.Fail("WritePrivateProfileString", "", 5);
  EXPECT_EQ(CFX_WriteIniString(state, "CPC", "keepDays", "3"), -1);
  EXPECT_EQ(state.frame.iniChanged, 0);
  EXPECT_EQ(machine.IniValue("keepDays"), "<none>");
  EXPECT_EQ(machine.Log(), "[5] Error writing ini fileC:\\PROGRA~1\\Tolvane\\cpc.ini\r\n");
}

TEST(ConfigStoreTest, TheExportsWriteAndRaiseTheFlag) {
  InstalledMachine machine;
  LibraryState state(machine.machine());
  LocateProduct(state);
  // The global exports take no state. Inside this scope they act on this state, as the check of
  // iniChanged after the first export shows.
  ExportScope scope(state);
  ::CFX_CpcIniChanged();
  EXPECT_EQ(state.frame.iniChanged, 1);
  EXPECT_EQ(::CFX_WriteIniString("CPC", "lastViewDrive", "D"), 0);
  EXPECT_EQ(machine.IniValue("lastViewDrive"), "D");
  EXPECT_EQ(::CFX_WriteIniString("CPC", "lastViewDrive", nullptr), 0);
  EXPECT_EQ(machine.IniValue("lastViewDrive"), "<none>");
  EXPECT_EQ(::CFX_WriteIniString(nullptr, "key", "value"), -1);  // refused by the machine
}

// A null key is refused, with or without a value, and each refusal is logged. The section's other
// keys stay, and the flag stays clear.
TEST(ConfigStoreTest, AWriteWithoutAKeyIsRefusedAndTheSectionStays) {
  InstalledMachine machine;
  machine.SetIni("drives", "0000000C");
  machine.SetIni("firstBoot", "Y");
  LibraryState state(machine.machine());
  LocateProduct(state);
  ExportScope scope(state);
  EXPECT_EQ(::CFX_WriteIniString("CPC", nullptr, "v"), -1);
  EXPECT_EQ(::CFX_WriteIniString("CPC", nullptr, nullptr), -1);
  EXPECT_EQ(machine.IniValue("drives"), "0000000C");
  EXPECT_EQ(machine.IniValue("firstBoot"), "Y");
  EXPECT_EQ(state.frame.iniChanged, 0);
  EXPECT_EQ(machine.Log(),
            "[57] Error writing ini fileC:\\PROGRA~1\\Tolvane\\cpc.ini\r\n"
            "[57] Error writing ini fileC:\\PROGRA~1\\Tolvane\\cpc.ini\r\n");
}

// The size counts the terminator, so "C:\VNTL" (7 characters) needs 8. At size 7 the default is
// given instead, cut to 6 characters, which gives "C:\TOL". The result is 1 whenever the product
// key exists and 0 without it, and the value gets the default in both cases.
TEST(ConfigStoreTest, ProductKeyValues) {
  constexpr std::string_view kProduct = "[SOFTWARE\\Vendrel\\Tolvane]\nVersion=2\n";
  struct Case {
    std::string_view registry;
    std::size_t size;
    int result;
    const char* value;
  } cases[] = {
      {tolvane::test::kInstalledRegistry, 260, 1, "C:\\VNTL"},
      {tolvane::test::kInstalledRegistry, 8, 1, "C:\\VNTL"},  // 7 characters and the end
      {tolvane::test::kInstalledRegistry, 7, 1, "C:\\TOL"},   // does not fit: the default
      {kProduct, 260, 1, "C:\\TOLVANE"},                      // no value: the default
      {"", 260, 0, "C:\\TOLVANE"},                            // no product key
  };
  for (const Case& c : cases) {
    TestMachine machine(tolvane::test::kDefaultMachineIni, c.registry);
    LibraryState state(machine.machine());
    std::string value = "junk";
    EXPECT_EQ(ReadProductKeyValue(state, "KrCpc", "RootDir", "C:\\TOLVANE", c.size, value),
              c.result);
    EXPECT_EQ(value, c.value) << c.registry << " " << c.size;
  }

  // A missing subkey is created.
  TestMachine machine(tolvane::test::kDefaultMachineIni, kProduct);
  LibraryState state(machine.machine());
  std::string value;
  ReadProductKeyValue(state, "KrCpc", "RootDir", "", 260, value);
  // OpenKey gives 0 on success, so the KrCpc subkey exists after the read.
  plat::Registry& registry = machine->registry();
  std::unique_ptr<plat::RegistryKey> key;
  EXPECT_EQ(registry.OpenKey(registry.LocalMachine(), "SOFTWARE\\Vendrel\\Tolvane\\KrCpc",
                             plat::regsam::kRead, key),
            0u);
}

}  // namespace
}  // namespace cfx
