// The lines of the library's error log that a command added: the log starts anew at the first
// entry of a process, and lines of earlier processes are never taken for new ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/product_files.h"
#include "tests/support/test_machine.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

TEST(ErrorLogLines, GivesOnlyWhatWasLoggedSinceAndNothingOlder) {
  test::TestMachine machine;
  const std::string log = "C:\\VNTL\\CPCERR.LOG";
  const std::string earlier = "[5] Unable to rename folder: C:\\VNTL\\CPS\\000001\r\n";
  machine.WriteFile(log, earlier);

  // Nothing logged: the lines of an earlier process are not this command's.
  const ErrorLogLines quiet(machine.machine(), log, earlier);
  EXPECT_EQ(quiet.Added(), Lines());
  EXPECT_EQ(quiet.Said(), "");

  // The process's first entry started the log anew: all of it is new.
  const std::string first = "[5] Unable to remove folder: D:\\VNTL\\CPS\\000002.DEL\r\n";
  machine.WriteFile(log, first);
  EXPECT_EQ(quiet.Added(), Lines{"[5] Unable to remove folder: D:\\VNTL\\CPS\\000002.DEL"});

  // Once the process has logged, what comes after the log as it was.
  const ErrorLogLines later(machine.machine(), log, earlier);
  EXPECT_EQ(later.Added(), Lines());
  machine.WriteFile(log, first + "[20] Unable to create file: D:\\VNTL\\CPS\\000003\\\r\n");
  EXPECT_EQ(later.Added(), Lines{"[20] Unable to create file: D:\\VNTL\\CPS\\000003\\"});
  EXPECT_EQ(later.Said(), "The error log " + log +
                              " says:\n  [20] Unable to create file: D:\\VNTL\\CPS\\000003\\");
}

}  // namespace
}  // namespace tolvane
