/*
 * Checks that ScopedProcessState makes a LibraryState the one ProcessState() returns and puts the
 * enclosing one back when it ends, and that GuardExport turns any exception from its callable into
 * the given fallback value while passing a normal result through.
 */
#include "frame/process_state.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "frame/export_guard.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

TEST(ProcessStateTest, ScopesPutATestsOwnStateInPlaceAndNest) {
  TestMachine machine;
  LibraryState outer(machine.machine());
  LibraryState inner(machine.machine());
  {
    ScopedProcessState outerScope(outer);
    EXPECT_EQ(&ProcessState(), &outer);
    {
      ScopedProcessState innerScope(inner);
      EXPECT_EQ(&ProcessState(), &inner);
    }
    EXPECT_EQ(&ProcessState(), &outer);
    EXPECT_EQ(&ProcessState().machine, &machine.machine());
  }
}

TEST(ProcessStateTest, NoExceptionCrossesAnExport) {
  EXPECT_EQ(GuardExport(-1009, []() -> int { throw std::bad_alloc(); }), -1009);
  EXPECT_EQ(GuardExport(-1, []() -> int { throw std::runtime_error("x"); }), -1);
  EXPECT_EQ(GuardExport(-1, [] { return 7; }), 7);
  int ran = 0;
  // With no fallback value given, the guard still runs the callable exactly once and stops the
  // throw.
  GuardExport([&] {
    ++ran;
    throw std::bad_alloc();
  });
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace cfx
