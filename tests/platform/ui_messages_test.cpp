// Message queues, sends between threads, thread timers on the discrete clock, windows of other
// programs, and the screen, cursor and sound of the machine.
#include <atomic>
#include <vector>

#include "platform/machine.h"
#include "tests/platform/ui_fixture.h"

namespace plat::standin {
namespace {

// Exercises message queues, thread timers, sends across threads, windows of other programs, and
// the machine's screen, cursor and beeps. Time is the machine's discrete clock: kernel().Sleep and
// waiting message calls move it forward, so tick counts and times can be checked exactly. Timer
// callbacks and window procedures are free functions that reach each test's state through
// file-scope pointers, which the test sets first and clears at its end. Extra threads are started
// with StartMachineThread so they run as threads of the machine. Windows named in the machine
// ini's [windows] section stand in for other programs, and commands sent to them are written to
// log/frontends.log.
Ui& TheUi() {
  return CurrentMachine().ui();
}

// ---- A tick that shows a message box, guarded against re-entry as the library's are ----

struct Ticks {
  // Counts only the ticks that got past the busy guard.
  int ticks = 0;
  // Counts ticks that arrived while an earlier tick was still inside its message box.
  int reentered = 0;
  bool busy = false;
  // The machine time of each counted tick, in milliseconds.
  std::vector<std::uint64_t> at;
};
// File-scope because a timer callback gets no user data; set by the test and cleared at its end.
Ticks* ticks = nullptr;

// Only the first counted tick shows a box, and ticks that arrive during the box's own loop find
// busy set and return at once.
void GuardedTick(HWnd, std::uint32_t, std::uintptr_t, std::uint32_t) {
  if (ticks->busy) {
    ++ticks->reentered;
    return;
  }
  ticks->busy = true;
  ++ticks->ticks;
  ticks->at.push_back(CurrentStandin()->kernel().NowMs());
  if (ticks->ticks == 1) {
    TheUi().MessageBox(HWnd::kNone, "Space is low on drive C:.", "Tolvane",
                       mb::kOk | mb::kIconExclamation | mb::kTopmost);
  }
  ticks->busy = false;
}

TEST_F(UiTest, TicksArriveInsideAMessageBoxLoopAndAGuardedReentryReturnsAtOnce) {
  Ticks state;
  ticks = &state;
  // The box opens at the 1 s tick and the script waits 3 s, so it closes at 4 s.
  Script("Space is low => wait 3; OK");
  std::uintptr_t timer = ui().SetTimer(HWnd::kNone, 0, 1000, &GuardedTick);
  ASSERT_NE(timer, 0u);
  Msg message;
  // Also stops if GetMessage returns 0 or less, so a quit or an error cannot hang the test.
  while (state.ticks < 3 && ui().GetMessage(message, HWnd::kNone, 0, 0) > 0) {
    ui().DispatchMessage(message);
  }
  EXPECT_TRUE(ui().KillTimer(HWnd::kNone, timer));
  // The box stood open from 1 s to 4 s: the ticks of 2, 3 and 4 s ran inside its loop.
  EXPECT_EQ(state.reentered, 3);
  // Ticks at 2, 3 and 4 s re-entered; the next counted ticks came at 5 and 6 s, which ends the
  // loop.
  EXPECT_EQ(state.at, (std::vector<std::uint64_t>{1000, 5000, 6000}));
  std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("message box \"Tolvane\" opened (OK, exclamation, topmost)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  > wait 3\n  > press 1 \"OK\"\nmessage box \"Tolvane\" ended with 1"),
            std::string::npos)
      << log;
  ticks = nullptr;
}

// Atomic because the timer thread increments it while the main thread reads it.
std::atomic<int> threadTicks{0};
void CountTick(HWnd, std::uint32_t, std::uintptr_t, std::uint32_t) {
  ++threadTicks;
}

TEST_F(UiTest, ATimerThreadLoopTicksOnTheClockAndItsTimerIsKilledFromAnotherThread) {
  // Reset because a static value survives from earlier tests.
  threadTicks = 0;
  std::atomic<std::uintptr_t> timer{0};
  std::atomic<bool> stop{false};
  // The timer thread's loop: take and dispatch every message, then sleep a second.
  std::thread loop = StartMachineThread([&] {
    // Set on the loop thread, so the timer's ticks are delivered to that thread's queue.
    timer = ui().SetTimer(HWnd::kNone, 0, 1000, &CountTick);
    while (!stop) {
      PumpMessages();
      kernel().Sleep(1000);
    }
  });
  // Ticks fall at 1 to 10 s, and the loop takes each during one of its one-second cycles: 10 ticks
  // by 10.5 s.
  kernel().Sleep(10'500);
  EXPECT_EQ(threadTicks.load(), 10);
  EXPECT_TRUE(ui().KillTimer(HWnd::kNone, timer));
  // The second kill fails because the first one removed the timer.
  EXPECT_FALSE(ui().KillTimer(HWnd::kNone, timer));
  kernel().Sleep(5'000);
  EXPECT_EQ(threadTicks.load(), 10);
  stop = true;
  kernel().Sleep(1000);  // the loop wakes from its sleep, sees the stop and ends
  loop.join();
}

TEST_F(UiTest, TicksMissedWhileTheThreadWasBusyComeAsOneTick) {
  threadTicks = 0;
  std::uintptr_t timer = ui().SetTimer(HWnd::kNone, 0, 1000, &CountTick);
  // Five periods pass without taking messages; the missed ticks are delivered as a single one.
  kernel().Sleep(5'500);  // busy for five periods without taking messages
  PumpMessages();
  EXPECT_EQ(threadTicks.load(), 1);
  Msg message;
  // GetMessage waits, and the clock moves to the next tick at 6 s.
  ASSERT_EQ(ui().GetMessage(message, HWnd::kNone, 0, 0), 1);  // the next one comes at 6 s
  EXPECT_EQ(message.message, wm::kTimer);
  EXPECT_EQ(kernel().NowMs(), 6000u);
  ui().KillTimer(HWnd::kNone, timer);
}

// ---- Sending to a window of another thread ----

struct Exchange {
  // Set by the procedures to show which thread ran each one.
  std::atomic<std::uint32_t> receiverThread{0};
  std::atomic<std::uint32_t> senderProcThread{0};
};
Exchange* exchange = nullptr;

// Handling wm::kApp + 1, it sends wm::kApp + 2 back to the sender's window, whose procedure
// returns 40, and adds wParam: 40 + 2 = 42. Destroying the window posts the quit that ends its
// thread's loop.
std::intptr_t ReceiverProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  Ui& ui = TheUi();
  switch (message) {
    case wm::kApp + 1: {
      exchange->receiverThread = CurrentStandin()->kernel().CurrentThreadId();
      // Sends back to the sender's window while the sender waits for this answer.
      std::intptr_t back = ui.SendMessage(static_cast<HWnd>(lParam), wm::kApp + 2, 0, 0);
      return back + static_cast<std::intptr_t>(wParam);
    }
    case wm::kDestroy:
      ui.PostQuitMessage(0);
      return 0;
  }
  return ui.DefWindowProc(window, message, wParam, lParam);
}

std::intptr_t SenderProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  if (message == wm::kApp + 2) {
    exchange->senderProcThread = CurrentStandin()->kernel().CurrentThreadId();
    return 40;
  }
  return TheUi().DefWindowProc(window, message, wParam, lParam);
}

TEST_F(UiTest, ASendToAWindowOfAnotherThreadRunsOnThatThreadWhileTheSenderWaits) {
  Exchange state;
  exchange = &state;
  ASSERT_TRUE(ui().RegisterClass(WndClass{"Receiver", &ReceiverProc, HCursor::kNone, 0}));
  ASSERT_TRUE(ui().RegisterClass(WndClass{"Sender", &SenderProc, HCursor::kNone, 0}));
  // Refused because class names are compared without case and "Receiver" is already registered.
  EXPECT_FALSE(ui().RegisterClass(WndClass{"RECEIVER", &ReceiverProc, HCursor::kNone, 0}));
  std::uint32_t main = kernel().CurrentThreadId();
  HWnd sender = ui().CreateWindowEx(0, "Sender", "sender", 0, 0, 0, 10, 10, HWnd::kNone, 0, 0);
  std::atomic<std::uint32_t> other{0};
  std::thread receiver = StartMachineThread([&] {
    other = kernel().CurrentThreadId();
    HWnd window =
        ui().CreateWindowEx(0, "Receiver", "receiver", 0, 0, 0, 10, 10, HWnd::kNone, 0, 0);
    // Hands the window's handle to the main thread in wParam; the main thread waits for this
    // message at 751.
    ui().PostThreadMessage(main, wm::kApp, static_cast<std::uintptr_t>(window), 0);
    Msg message;
    while (ui().GetMessage(message, HWnd::kNone, 0, 0) > 0) ui().DispatchMessage(message);
  });
  Msg ready;
  // Filtered to wm::kApp alone, so no other message can be taken for it.
  ASSERT_EQ(ui().GetMessage(ready, HWnd::kNone, wm::kApp, wm::kApp), 1);
  auto window = static_cast<HWnd>(ready.wParam);
  EXPECT_EQ(ui().GetWindowThreadId(window), other.load());

  // The receiver's procedure runs on its own thread, and the send back to the sender runs on the
  // main thread while it is still waiting.
  EXPECT_EQ(ui().SendMessage(window, wm::kApp + 1, 2, static_cast<std::intptr_t>(sender)), 42);
  EXPECT_EQ(state.receiverThread.load(), other.load());
  EXPECT_EQ(state.senderProcThread.load(), main);

  EXPECT_FALSE(ui().DestroyWindow(window));  // not this thread's window
  // The close is sent to the receiver's thread; the join then relies on that thread's loop ending.
  ui().SendMessage(window, wm::kClose, 0, 0);
  receiver.join();
  EXPECT_FALSE(ui().IsWindow(window));
  // A send to a destroyed window returns 0.
  EXPECT_EQ(ui().SendMessage(window, wm::kApp + 1, 2, 0), 0);
  EXPECT_FALSE(ui().PostThreadMessage(other, wm::kApp, 0, 0));  // the thread has ended
  exchange = nullptr;
}

// ---- Windows of other programs ----

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // Each new search starts after the inserted text, so replacing "speed=0\n" with text that begins
  // with it does not loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class FrontEndWindowTest : public UiTest {
 protected:
  // Adds a 1024x768 screen and two windows that stand for other programs.
  FrontEndWindowTest()
      : UiTest(ReplaceAll(std::string(tolvane::test::kDefaultMachineIni), "speed=0\n",
                          "speed=0\nscreen=1024x768\n") +
               "[windows]\n"
               "window1=Vendrel Tolvane\n"
               "window2=Vendrel Tolvane Checkpoint Viewer\n") {}
};

std::vector<std::uintptr_t>* commands = nullptr;
std::intptr_t FrontEndProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  if (message == wm::kCommand) commands->push_back(LoWord(wParam));
  return TheUi().DefWindowProc(window, message, wParam, lParam);
}

TEST_F(FrontEndWindowTest, CommandsToWindowsOfOtherProgramsAreLoggedAndOwnWindowsGetThem) {
  HWnd tray = ui().FindWindow("", "Vendrel Tolvane");
  HWnd viewer = ui().FindWindow("", "Vendrel Tolvane Checkpoint Viewer");
  ASSERT_NE(tray, HWnd::kNone);
  ASSERT_NE(viewer, HWnd::kNone);
  // A partial title finds no window.
  EXPECT_EQ(ui().FindWindow("", "Vendrel"), HWnd::kNone);
  // A plain wParam and MakeWParam(33335, 0) are both logged by their low word.
  ui().SendMessage(tray, wm::kCommand, 33334, 0);
  ui().PostMessage(viewer, wm::kCommand, MakeWParam(33335, 0), 0);
  ui().SendMessage(tray, wm::kApp, 7, 0);  // not a command: not logged
  EXPECT_EQ(ReadLog("frontends.log"),
            "Vendrel Tolvane: WM_COMMAND 33334\n"
            "Vendrel Tolvane Checkpoint Viewer: WM_COMMAND 33335\n");

  // A front end of this process that registers its window gets the messages itself.
  std::vector<std::uintptr_t> received;
  commands = &received;
  ASSERT_TRUE(ui().RegisterClass(WndClass{"CpcTray", &FrontEndProc, HCursor::kNone, 0}));
  // A window of this process with the same title is found before the ini's window, even with a
  // different case in class and title at 815.
  HWnd own = ui().CreateWindowEx(0, "CpcTray", "Vendrel Tolvane", ws::kVisible, 0, 0, 100, 100,
                                 HWnd::kNone, 0, 0);
  EXPECT_EQ(ui().FindWindow("", "Vendrel Tolvane"), own);
  EXPECT_EQ(ui().FindWindow("cpctray", "vendrel tolvane"), own);
  ui().SendMessage(ui().FindWindow("", "Vendrel Tolvane"), wm::kCommand, 33334, 0);
  EXPECT_EQ(received, (std::vector<std::uintptr_t>{33334}));
  EXPECT_EQ(ReadLog("frontends.log"),  // nothing more logged
            "Vendrel Tolvane: WM_COMMAND 33334\n"
            "Vendrel Tolvane Checkpoint Viewer: WM_COMMAND 33335\n");
  EXPECT_TRUE(ui().DestroyWindow(own));
  // Once the own window is gone, the lookup falls back to the ini's window.
  EXPECT_EQ(ui().FindWindow("", "Vendrel Tolvane"), tray);
  commands = nullptr;
}

TEST_F(FrontEndWindowTest, ScreenGeometryCursorsAndBeeps) {
  EXPECT_EQ(ui().GetSystemMetrics(sm::kCxScreen), 1024);
  EXPECT_EQ(ui().GetSystemMetrics(sm::kCyScreen), 768);
  EXPECT_EQ(ui().GetSystemMetrics(sm::kCxHScroll), 16);
  HDc dc = ui().GetDC(HWnd::kNone);
  EXPECT_EQ(ui().GetDeviceCaps(dc, caps::kHorzRes), 1024);
  EXPECT_EQ(ui().GetDeviceCaps(dc, caps::kVertRes), 768);
  Size size;
  EXPECT_TRUE(ui().GetTextExtentPoint32(dc, "11/4/99 3:07 PM", size));
  // 15 characters measure 120 by 16.
  EXPECT_EQ(size, (Size{120, 16}));
  ui().ReleaseDC(HWnd::kNone, dc);

  // A dialog template of 202 x 69 units is 404 x 138 pixels; a move keeps size and Z order.
  DialogTemplate box;
  box.cx = 202;
  box.cy = 69;
  box.items.push_back({wc::kProgress, 1020, "", 7, 51, 188, 11, 0, 0, false});
  // Created with no procedure at all.
  HWnd dialog = ui().CreateDialogIndirectParam(box, HWnd::kNone, nullptr, 0);
  ASSERT_NE(dialog, HWnd::kNone);
  Rect rect;
  ASSERT_TRUE(ui().GetWindowRect(dialog, rect));
  EXPECT_EQ(rect.width(), 404);
  EXPECT_EQ(rect.height(), 138);
  EXPECT_TRUE(
      ui().SetWindowPos(dialog, HWnd::kNone, 310, 315, 0, 0, swp::kNoSize | swp::kNoZOrder));
  ui().GetWindowRect(dialog, rect);
  // 310 + 404 = 714 and 315 + 138 = 453.
  EXPECT_EQ(rect, (Rect{310, 315, 714, 453}));
  ui().GetWindowRect(ui().GetDlgItem(dialog, 1020), rect);
  // The control's rect is its mapped rect from 857 offset by the dialog's origin: 310 + 14 = 324,
  // 315 + 102 = 417, 310 + 390 = 700, 315 + 124 = 439.
  EXPECT_EQ(rect, (Rect{324, 417, 700, 439}));  // the control moved with its dialog
  Rect units{7, 51, 195, 62};
  ui().MapDialogRect(dialog, units);
  EXPECT_EQ(units, (Rect{14, 102, 390, 124}));
  ui().SetWindowPos(dialog, kHWndTopmost, 0, 0, 0, 0, swp::kNoMove | swp::kNoSize);
  EXPECT_TRUE(ui().GetWindowLongPtr(dialog, gwlp::kExStyle) & ws_ex::kTopmost);

  // The wait cursor, as the cursor and as the class cursor of every dialog.
  HCursor arrow = ui().LoadCursor(idc::kArrow);
  HCursor wait = ui().LoadCursor(idc::kWait);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(ui().GetCursor(), arrow);
  EXPECT_EQ(ui().SetCursor(wait), arrow);
  EXPECT_EQ(ui().GetCursor(), wait);
  // Returns the previous class cursor; a dialog created later shares the change, as 871 shows.
  EXPECT_EQ(ui().SetClassLongPtr(dialog, gclp::kHCursor, static_cast<std::intptr_t>(wait)),
            static_cast<std::intptr_t>(arrow));
  HWnd other = ui().CreateDialogIndirectParam(box, HWnd::kNone, nullptr, 0);
  EXPECT_EQ(ui().GetClassLongPtr(other, gclp::kHCursor), static_cast<std::intptr_t>(wait));
  // Restores the arrow so that later dialogs and tests start with it.
  ui().SetClassLongPtr(dialog, gclp::kHCursor, static_cast<std::intptr_t>(arrow));
  ui().SetCursor(arrow);
  ui().DestroyWindow(other);
  ui().DestroyWindow(dialog);

  EXPECT_TRUE(ui().MessageBeep(mb::kIconExclamation));
  EXPECT_TRUE(ui().MessageBeep(mb::kSimpleBeep));
  // Each beep's argument is recorded as it was passed.
  EXPECT_EQ(ui().beeps(), (std::vector<std::uint32_t>{0x30, 0xFFFFFFFF}));
  std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("beep 0x30\nbeep 0xFFFFFFFF\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace plat::standin
