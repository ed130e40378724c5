/*
 * Checks CenterWindowOver and PumpMessages on an 800 by 600 test screen: windows come from one
 * registered class whose procedure counts application messages, are placed over the screen or over
 * another window, and are checked for position and unchanged size.
 */
#include "frame/window_helpers.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/ui.h"
#include "tests/support/test_machine.h"

namespace cfx {
namespace {

using tolvane::test::TestMachine;

// Counts kApp messages across calls; each test resets it before use.
std::atomic<int> delivered{0};

std::intptr_t CountingProc(plat::HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  if (message == plat::wm::kApp) ++delivered;
  return plat::CurrentMachine().ui().DefWindowProc(window, message, wParam, lParam);
}

plat::HWnd MakeWindow(plat::Ui& ui, plat::Rect rect) {
  ui.RegisterClass(plat::WndClass{"Placed", &CountingProc, plat::HCursor::kNone, 0});
  return ui.CreateWindowEx(0, "Placed", "", 0, rect.left, rect.top, rect.width(), rect.height(),
                           plat::HWnd::kNone, 0, 0);
}

TEST(WindowHelpersTest, CenterWindowOverCentresAndKeepsTheWindowOnTheScreen) {
  // For "reference off the bottom" the reference's centre y is (560 + 700) / 2 = 630, so the top
  // would be 630 - 50 = 580, and it is held at 600 - 100 = 500 to keep the window on the screen.
  struct Case {
    const char* what;
    plat::Rect window;  // its size is what counts
    bool hasReference;
    plat::Rect reference;
    plat::Point expected;
  } cases[] = {
      {"over the screen", {0, 0, 200, 100}, false, {}, {300, 250}},
      {"wider than the screen", {0, 0, 1000, 100}, false, {}, {0, 250}},
      {"over a window", {0, 0, 200, 100}, true, {100, 100, 500, 300}, {200, 150}},
      {"reference half off the right", {0, 0, 200, 100}, true, {700, 100, 1100, 300}, {600, 150}},
      {"reference off the left", {0, 0, 200, 100}, true, {-400, 0, -100, 100}, {0, 0}},
      {"reference off the bottom", {0, 0, 200, 100}, true, {0, 560, 200, 700}, {0, 500}},
      {"truncated toward zero", {0, 0, 201, 101}, true, {500, 300, 600, 400}, {450, 300}},
  };
  for (const Case& c : cases) {
    TestMachine machine;  // screen 800 x 600
    plat::Ui& ui = machine->ui();
    const plat::HWnd window = MakeWindow(ui, c.window);
    const plat::HWnd reference = c.hasReference ? MakeWindow(ui, c.reference) : plat::HWnd::kNone;
    CenterWindowOver(ui, window, reference);
    plat::Rect placed;
    ASSERT_TRUE(ui.GetWindowRect(window, placed));
    // In the truncated case the reference centre is (550, 350) and half of 201 by 101 counts as
    // 100 and 50, giving 450 and 300.
    EXPECT_EQ(plat::Point(placed.left, placed.top), c.expected) << c.what;
    EXPECT_EQ(placed.width(), c.window.width()) << c.what;
    EXPECT_EQ(placed.height(), c.window.height()) << c.what;
  }
}

TEST(WindowHelpersTest, PumpMessagesDispatchesEverythingWaiting) {
  TestMachine machine;
  plat::Ui& ui = machine->ui();
  const plat::HWnd window = MakeWindow(ui, {0, 0, 10, 10});
  delivered = 0;
  for (int i = 0; i < 3; ++i) ui.PostMessage(window, plat::wm::kApp, 0, 0);
  PumpMessages(ui);
  EXPECT_EQ(delivered, 3);
  plat::Msg left;
  // After the pump, a non-removing peek finds no message left for any window.
  EXPECT_FALSE(ui.PeekMessage(left, plat::HWnd::kNone, 0, 0, plat::pm::kNoRemove));
}

}  // namespace
}  // namespace cfx
