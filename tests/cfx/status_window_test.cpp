// The status window of the emergency discard: time-stamped lines in the order added, opened
// modeless without owner, topmost and centred, widened to its longest line, closed by OK and
// opened anew, empty, by the next line; lines from another thread reach it through its queue.
#include "monitor/status_window.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/library_state.h"
#include "frame/window_helpers.h"
#include "platform/standin/host_io.h"
#include "platform/threads.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "tests/cfx/space_monitor_fixture.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

// Stamps are month/day/two-digit year with a 12-hour clock and two-digit minutes; the SystemTime
// fields run year, month, day of week, day, hour, minute, so hour 0 gives 12 AM, 12 gives 12 PM
// and 15 gives 3 PM.
TEST(StatusLineStampTest, MonthDayYearAndTheTwelveHourClock) {
  struct Case {
    plat::SystemTime time;
    const char* stamp;
  } cases[] = {
      {{1999, 11, 4, 4, 15, 7}, "11/4/99 3:07 PM"},
      {{1999, 11, 4, 4, 0, 30}, "11/4/99 12:30 AM"},
      {{1999, 11, 4, 4, 12, 5}, "11/4/99 12:05 PM"},
      {{1999, 11, 4, 4, 11, 59}, "11/4/99 11:59 AM"},
      {{1999, 12, 5, 31, 23, 59}, "12/31/99 11:59 PM"},
      {{2000, 1, 6, 1, 0, 0}, "1/1/00 12:00 AM"},
      {{2007, 2, 4, 8, 9, 3}, "2/8/07 9:03 AM"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusLineStamp(c.time), c.stamp);
}

class StatusWindowTest : public ::testing::Test {
 protected:
  // The machine clock starts at 00:30 on 1 January 2000, so the first stamps read 1/1/00 12:30 AM.
  explicit StatusWindowTest(const std::string& clock = "2000-01-01 00:30:00")
      : machine("[system]\nplatform=98\nbuild=1998\nwindows=C:\\WINDOWS\nspeed=0\nclock=" + clock +
                "\n[drive C]\ntype=fixed\ncapacity_kb=2000000\n") {}

  plat::Ui& ui() { return machine->ui(); }
  plat::HWnd Window() { return state.monitor.statusWindow.load(); }

  std::vector<std::string> Lines() { return ListEntries(ui(), Window(), status_dialog::kLines); }

  // The list box's horizontal extent in pixels, which the tests expect to follow the longest line
  // at 8 pixels a character.
  std::intptr_t Extent() {
    return ui().SendDlgItemMessage(Window(), status_dialog::kLines, plat::lb::kGetHorizontalExtent,
                                   0, 0);
  }

  std::string UiLog() {
    std::string text;
    plat::standin::ReadHostFile(machine.folder() + "/log/ui.log", text);
    return text;
  }

  tolvane::test::TestMachine machine;
  LibraryState state{machine.machine()};
};

TEST_F(StatusWindowTest, LinesAreStampedAndKeptInOrderUntilOkClosesTheWindow) {
  AddStatusLine(state, "First report.");
  const plat::HWnd window = Window();
  ASSERT_NE(window, plat::HWnd::kNone);
  EXPECT_EQ(ui().GetParent(window), plat::HWnd::kNone);
  std::array<char, 64> title{};
  ui().GetWindowText(window, title);
  EXPECT_STREQ(title.data(), "Tolvane - Checkpoint Status Update");
  EXPECT_NE(ui().GetWindowLongPtr(window, plat::gwlp::kExStyle) & plat::ws_ex::kTopmost, 0);
  EXPECT_TRUE(ui().IsWindowVisible(window));
  plat::Rect rect;
  ui().GetWindowRect(window, rect);
  // (800 - 748) / 2 = 26 and (600 - 214) / 2 = 193.
  EXPECT_EQ(rect, (plat::Rect{26, 193, 774, 407}));  // 748 x 214 pixels, centred on 800 x 600

  // A minute of machine time moves the next stamp to 12:31.
  machine->threads().Sleep(60 * 1000);
  AddStatusLine(state, "A second, longer report.");
  EXPECT_EQ(Window(), window);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1/1/00 12:30 AM   First report.",
                                               "1/1/00 12:31 AM   A second, longer report."}));
  // The second line has 15 stamp characters, 3 blanks and 24 of text: 42 cells.
  EXPECT_EQ(Extent(), 8 * 42);  // the longer line, in cells of 8 pixels

  // OK destroys the window and sets statusWindow back to kNone, so the next line opens a new,
  // empty one.
  ui().SendMessage(window, plat::wm::kCommand, plat::id::kOk, 0);
  EXPECT_FALSE(ui().IsWindow(window));
  EXPECT_EQ(Window(), plat::HWnd::kNone);
  AddStatusLine(state, "Third.");
  EXPECT_NE(Window(), plat::HWnd::kNone);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1/1/00 12:31 AM   Third."}));
  // The new window measures only its own line: 18 + 6 = 24 cells.
  EXPECT_EQ(Extent(), 8 * 24);
  EXPECT_NE(UiLog().find("dialog 104 \"Tolvane - Checkpoint Status Update\" opened (modeless)"),
            std::string::npos)
      << UiLog();
}

// A line from another thread is queued to the window's thread rather than added at once, and it
// shows only after that thread pumps its messages; the window stays owned by the thread that
// opened it.
TEST_F(StatusWindowTest, ALineFromAnotherThreadReachesTheWindowThroughItsQueue) {
  AddStatusLine(state, "Opened here.");
  std::unique_ptr<plat::Thread> thread;
  ASSERT_EQ(machine->threads().CreateThread(
                [this] {
                  AddStatusLine(state, "Added there.");
                  return 0u;
                },
                "adder", thread),
            plat::err::kSuccess);
  ASSERT_EQ(thread->Wait(plat::kInfinite), plat::WaitResult::kObject0);
  EXPECT_EQ(Lines().size(), 1u);  // not yet taken by this thread
  PumpMessages(ui());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1/1/00 12:30 AM   Opened here.",
                                               "1/1/00 12:30 AM   Added there."}));
  EXPECT_EQ(ui().GetWindowThreadId(Window()), machine->threads().GetCurrentThreadId());
}

}  // namespace
}  // namespace cfx
