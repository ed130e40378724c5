/*
 * Checks the first-boot flag. When the ini's firstBoot is "Y", only the first LibraryState of a
 * process reports a first boot, and it rewrites the value to "N". Any other value reports none and
 * leaves the ini untouched.
 */
#include "frame/first_boot.h"

#include <gtest/gtest.h>

#include "cfx.h"
#include "frame/process_state.h"
#include "tests/cfx/export_scope.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;
using tolvane::test::LocateProduct;

TEST(FirstBootTest, OnlyTheFirstProcessAfterInstallationGetsOne) {
  InstalledMachine machine;
  machine.SetIni("firstBoot", "Y");
  {
    LibraryState first(machine.machine());
    LocateProduct(first);
    EXPECT_EQ(CFX_FirstBoot(first), 1);
    EXPECT_EQ(machine.IniValue("firstBoot"), "N");
    // The answer is held in the state, so asking again still gives 1 even though the ini already
    // says "N".
    EXPECT_EQ(CFX_FirstBoot(first), 1);  // kept for the life of the process

    LibraryState second(machine.machine());
    LocateProduct(second);
    // A second state reads the "N" that the first one wrote.
    EXPECT_EQ(CFX_FirstBoot(second), 0);
  }
  machine.Reopen();  // a later session
  LibraryState later(machine.machine());
  LocateProduct(later);
  ExportScope scope(later);
  // The export that takes no arguments works on ProcessState(), which the scope sets to `later`
  // and marks as started.
  EXPECT_EQ(::CFX_FirstBoot(), 0);
}

TEST(FirstBootTest, AnythingButYIsNoFirstBootAndIsNotRewritten) {
  for (const char* value : {static_cast<const char*>(nullptr), "N", "y", ""}) {
    InstalledMachine machine;
    machine.SetIni("firstBoot", value);
    LibraryState state(machine.machine());
    LocateProduct(state);
    EXPECT_EQ(CFX_FirstBoot(state), 0);
    EXPECT_EQ(machine.IniValue("firstBoot"), value == nullptr ? "<none>" : value);
    EXPECT_EQ(state.frame.iniChanged, 0);
  }
}

}  // namespace
}  // namespace cfx
