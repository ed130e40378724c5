// Dialogs, message boxes and the scripted user: creation handlers and private messages,
// progress dialogs that do their own work, edits with a replaced window procedure, unscripted
// boxes and loops, and a dialog's transcript in log/ui.log.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "tests/platform/ui_fixture.h"
#include "tests/support/test_dialogs.h"

namespace plat::standin {
namespace {

Ui& TheUi() {
  return CurrentMachine().ui();
}

using tolvane::test::Description;
using tolvane::test::DescriptionProc;
using tolvane::test::DescriptionTemplate;
using tolvane::test::Item;
using tolvane::test::Work;
using tolvane::test::WorkProc;
using tolvane::test::WorkTemplate;

// ---- A private message posted from the creation handler ----

struct StartUp {
  // Starts true, so the EXPECT_FALSE on it passes only if the creation handler really read a
  // hidden dialog.
  bool visibleAtInit = true;
  // Starts false, so EXPECT_TRUE passes only if the posted message was handled after the dialog
  // was shown.
  bool visibleAtWork = false;
  std::intptr_t param = 0;
};

// A private message number shared by StartUpProc and BootDiskProc; both post it from
// wm::kInitDialog, so it is handled only once the dialog's own message loop runs.
constexpr std::uint32_t kStartWork = 0x0B0C;

// Records visibility at creation and again when the posted message arrives, then ends the dialog
// with 7 itself, so no script line is needed.
std::intptr_t StartUpProc(HWnd dialog, std::uint32_t message, std::uintptr_t,
                          std::intptr_t lParam) {
  Ui& ui = TheUi();
  // Read before the switch for every message; during wm::kInitDialog the slot has not been set
  // yet, which is why that case takes the pointer from lParam instead.
  auto* state = reinterpret_cast<StartUp*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      state = reinterpret_cast<StartUp*>(lParam);
      state->param = lParam;
      state->visibleAtInit = ui.IsWindowVisible(dialog);
      // Posted, not handled here, so the work runs after the dialog is shown; the test expects
      // visibleAtWork true for exactly this reason.
      ui.PostMessage(dialog, kStartWork, 0, 0);
      return 1;
    case kStartWork:
      state->visibleAtWork = ui.IsWindowVisible(dialog);
      // 7 is what DialogBoxIndirectParam returns to the test.
      ui.EndDialog(dialog, 7);
      return 1;
  }
  return 0;
}

// The dialog has no items and no script is added, so it must end without the scripted user's help.
TEST_F(UiTest, APrivateMessagePostedAtCreationIsHandledOnceTheDialogIsShown) {
  DialogTemplate startUp;
  startUp.id = 109;
  startUp.cx = 202;
  startUp.cy = 69;
  StartUp state;
  EXPECT_EQ(ui().DialogBoxIndirectParam(startUp, HWnd::kNone, &StartUpProc,
                                        reinterpret_cast<std::intptr_t>(&state)),
            7);
  EXPECT_EQ(state.param, reinterpret_cast<std::intptr_t>(&state));
  EXPECT_FALSE(state.visibleAtInit);
  EXPECT_TRUE(state.visibleAtWork);
  EXPECT_EQ(ui().scriptedUser().UnusedLines().size(), 0u);
  EXPECT_EQ(ReadLog("ui.log").find("unscripted"), std::string::npos);  // never idle
}

// ---- A progress dialog that does its own work ----

TEST(UiDialogTest, AProgressDialogDoingItsOwnWorkIsLeftAloneUnlessItsBarReachesALine) {
  const DialogTemplate check = WorkTemplate(true);
  struct Case {
    const char* script;
    std::intptr_t result;
    int lastPosition;
    std::size_t unused;
  };
  // Each case gives the script, the expected result, the bar's last position and how many lines
  // stay unused. In the third case both lines match the same box; only the one with @50 is used,
  // when the bar reaches 50, and the plain line is left over.
  const Case cases[] = {
      {"Check Disk => Cancel", 0, 100, 1},         // never idle: the line stays unused
      {"Check Disk @50 => Cancel", -1000, 50, 0},  // pressed when the bar reached 50
      {"Check Disk @50 => Cancel\nCheck Disk => Cancel", -1000, 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A new machine for every case, so one case's script lines, cursor and log cannot carry into
    // the next.
    tolvane::test::TestMachine fresh;
    // Cast to Desktop to reach scriptedUser, as the fixture's ui() does.
    auto& desktop = static_cast<Desktop&>(fresh->ui());
    std::string error;
    ASSERT_TRUE(desktop.scriptedUser().Add(c.script, error)) << error;
    Work work;
    EXPECT_EQ(desktop.DialogBoxIndirectParam(check, HWnd::kNone, &WorkProc,
                                             reinterpret_cast<std::intptr_t>(&work)),
              c.result);
    EXPECT_EQ(work.lastPosition, c.lastPosition);
    EXPECT_EQ(desktop.scriptedUser().UnusedLines().size(), c.unused);
    // Checked for every case, whether the work ran to 100 or was cancelled at 50.
    EXPECT_EQ(desktop.GetCursor(), desktop.LoadCursor(idc::kArrow));
  }
}

TEST(UiDialogTest, TheScriptedUserTypesThroughAReplacedProcedureTicksAndPresses) {
  struct Case {
    const char* script;
    const char* initial;
    std::intptr_t result;
    const char* text;
    bool ticked;
  };
  // Traces: typing abcdefghij into an empty edit stops at 8 characters, abcdefgh. With "ab"
  // already there, typing cdefgh reaches abcdefgh at the limit, the backspace removes h and z
  // gives abcdefgz. In the last case the typed z never reaches the buffer because the dialog is
  // left through Escape.
  const Case cases[] = {
      // Typed characters stop at the guard's limit; the box is ticked; OK.
      {"New Checkpoint => type 1016 abcdefghij; check 1002; OK", "", 1, "abcdefgh", true},
      // Backspace passes the guard at the limit; no button named: the default one.
      {"new checkpoint => type 1016 \"cdefgh\\bz\"", "ab", 1, "abcdefgz", false},
      // Pasted text is not the guard's business.
      {"Description => set 1016 \"a description; longer than eight\"", "x", 1,
       "a description; longer than eight", false},
      // By caption without '&', by id; a tick and an untick.
      {"Checkpoint => check 1002; uncheck 1002; Next >", "kept", 3, "kept", false},
      {"* => 2", "unchanged", 0, "unchanged", false},
      // A press of a button the dialog lacks presses nothing: the line ends with the default.
      {"* => press Discard; type 1016 z", "", 1, "z", false},
      // The cancel path as an answer: Escape.
      {"* => type 1016 z; cancel path", "", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    tolvane::test::TestMachine fresh;
    auto& desktop = static_cast<Desktop&>(fresh->ui());
    std::string error;
    ASSERT_TRUE(desktop.scriptedUser().Add(c.script, error)) << error;
    Description description;
    // Copies at most size - 1 characters, so the copy never writes the array's last byte.
    std::strncpy(description.buffer.data(), c.initial, description.buffer.size() - 1);
    EXPECT_EQ(desktop.DialogBoxIndirectParam(DescriptionTemplate(), HWnd::kNone, &DescriptionProc,
                                             reinterpret_cast<std::intptr_t>(&description)),
              c.result);
    EXPECT_STREQ(description.buffer.data(), c.text);
    EXPECT_EQ(description.ticked, c.ticked);
    // Every case uses its one line, including the case whose named button did not exist.
    EXPECT_TRUE(desktop.scriptedUser().UnusedLines().empty());
  }
}

// Adds a drive A with media present, so the script's eject A has something to change.
class FloppyUiTest : public UiTest {
 protected:
  FloppyUiTest()
      : UiTest(std::string(tolvane::test::kDefaultMachineIni) +
               "[drive A]\ntype=removable\ncapacity_kb=1440\nmedia=1\n") {}
};

TEST_F(FloppyUiTest, ScriptLinesAreUsedOnceEachInOrderByTheFirstBoxTheyMatch) {
  // The comment and blank lines are skipped. Both Tolvane lines match the first two boxes, and
  // each is used once in order, so the first box gets No and the second Yes. The Please remove
  // disk line waits until a box matches it.
  Script(
      "# two boxes with the same text\n"
      "Please remove disk => eject A; OK\n"
      "\n"
      "Tolvane => No\n"
      "Tolvane => Yes\n");
  EXPECT_EQ(ui().MessageBox(HWnd::kNone, "Restore to Checkpoint 5?", "Tolvane", mb::kYesNo),
            id::kNo);
  EXPECT_EQ(ui().MessageBox(HWnd::kNone, "Restore to Checkpoint 5?", "Tolvane", mb::kYesNo),
            id::kYes);
  {
    // The drive config is read under its mutex; the media is still in before the third box.
    std::lock_guard guard(machine_->config_mutex());
    ASSERT_NE(machine_->config().drive('A'), nullptr);
    EXPECT_TRUE(machine_->config().drive('A')->media);
  }
  // The matching line ejects A before pressing OK, so the media is gone by the time the box
  // returns.
  EXPECT_EQ(ui().MessageBox(HWnd::kNone, "Please remove disk from drive A:.", "Tolvane", mb::kOk),
            id::kOk);
  // A second guard; the first was released at the end of its block, and this one holds to the end
  // of the test.
  std::lock_guard guard(machine_->config_mutex());
  EXPECT_FALSE(machine_->config().drive('A')->media);
}

TEST_F(UiTest, BadScriptLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"OK", "line 1: no \"=>\" in \"OK\""},
      {"# fine\n => OK", "line 2: nothing to match before \"=>\" in \"=> OK\""},
      {"Box => wait soon", "line 1: wait needs a number of seconds: \"wait soon\""},
      {"Box => type 1016 \"open", "line 1: bad quotes in \"type 1016 \"open\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ui().scriptedUser().Add(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  // A refused text adds none of its lines, not even the valid ones.
  EXPECT_TRUE(ui().scriptedUser().UnusedLines().empty());
}

// ---- Unscripted boxes ----

TEST_F(UiTest, UnscriptedBoxesGetTheirCancelPathAndAreMarked) {
  struct Case {
    std::uint32_t type;
    int result;
  };
  // An OK box can only answer OK and a Yes/No box answers No; each box with a Cancel button
  // answers Cancel.
  const Case cases[] = {
      {mb::kOk, id::kOk},
      {mb::kOkCancel, id::kCancel},
      {mb::kYesNo, id::kNo},
      {mb::kRetryCancel, id::kCancel},
      {mb::kYesNoCancel, id::kCancel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui().MessageBox(HWnd::kNone, "Question?", "Tolvane", c.type), c.result) << c.type;
  }
  // A dialog gets Escape, which its procedure takes as Cancel.
  Description description;
  EXPECT_EQ(ui().DialogBoxIndirectParam(DescriptionTemplate(), HWnd::kNone, &DescriptionProc,
                                        reinterpret_cast<std::intptr_t>(&description)),
            0);
  // The log shows that the Yes/No box's cancel path pressed button 7, "&No", and marks the box as
  // ended unscripted.
  std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("  ! unscripted: cancel path\n  > press 7 \"&No\"\n"
                     "message box \"Tolvane\" ended with 7 (unscripted)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  ! unscripted: cancel path (Escape)\n"
                     "dialog 105 \"New Checkpoint\" ended with 0 (unscripted)\n"),
            std::string::npos)
      << log;
}

TEST_F(UiTest, TheCancelPathAsAnAnswerIsNotedAsOneAndNotAsUnscripted) {
  // The first line asks for Retry, which a Yes/No box lacks, so it is noted and the cancel path
  // presses No; the second line sends Escape to the dialog, so its result is 0.
  Script("* => press Retry; cancel path\n* => cancel path\n");
  EXPECT_EQ(ui().MessageBox(HWnd::kNone, "Question?", "Tolvane", mb::kYesNo), id::kNo);
  Description description;
  EXPECT_EQ(ui().DialogBoxIndirectParam(DescriptionTemplate(), HWnd::kNone, &DescriptionProc,
                                        reinterpret_cast<std::intptr_t>(&description)),
            0);
  EXPECT_TRUE(ui().scriptedUser().UnusedLines().empty());
  const std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("  ! no button \"Retry\"\n  > cancel path\n  > press 7 \"&No\"\n"
                     "message box \"Tolvane\" ended with 7\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  > cancel path (Escape)\ndialog 105 \"New Checkpoint\" ended with 0\n"),
            std::string::npos)
      << log;
  // Cancel paths taken because the script asked for them are logged as answers, never marked
  // unscripted.
  EXPECT_EQ(log.find("unscripted"), std::string::npos) << log;
}

// Claims every creation and command message but never calls EndDialog, so no press of its button
// can end the dialog.
std::intptr_t NoWayOutProc(HWnd, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  return message == wm::kInitDialog || message == wm::kCommand ? 1 : 0;
}

TEST(UiDeathTest, AnUnscriptedBoxComingBackManyTimesInARowEndsTheProcess) {
  // The threadsafe style re-runs the test binary for the child process, which tolerates the
  // machine's threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        tolvane::test::TestMachine machine;
        for (;;) {
          // Nothing ever answers this box; the loop ends only when the box returns unscripted 20
          // times in a row and the process exits with kLoopExitCode.
          machine->ui().MessageBox(HWnd::kNone, "Please remove disk from drive A:.", "Tolvane",
                                   mb::kOk);
        }
      },
      ::testing::ExitedWithCode(ScriptedUser::kLoopExitCode),
      "message box \"Tolvane\" came back unscripted 20 times in a row");
  // A dialog that nothing but its own buttons ends, and no line for them.
  EXPECT_EXIT(
      {
        tolvane::test::TestMachine machine;
        DialogTemplate confirm;
        confirm.id = 102;
        confirm.items = {Item(wc::kButton, 1012, "Discard", 7, 7, 50, 14, bs::kDefPushButton)};
        machine->ui().DialogBoxIndirectParam(confirm, HWnd::kNone, &NoWayOutProc, 0);
      },
      ::testing::ExitedWithCode(ScriptedUser::kLoopExitCode),
      "dialog 102 \"\" came back unscripted 20 times in a row");
}

// ---- One dialog's transcript ----

struct BootDisk {
  // Set by the first press, so the next press of button 1 ends the dialog instead of finishing the
  // work again.
  bool done = false;
};

// The first press of button 1 or 3 switches the dialog to its finished state: it hides both
// buttons, centres the static, shows button 1 again as Done and gives it focus. The second press
// ends the dialog with 1, and button 2 ends it with 0.
std::intptr_t BootDiskProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  Ui& ui = TheUi();
  auto* state = reinterpret_cast<BootDisk*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      ui.SetWindowText(dialog, "Tolvane - Create Emergency Boot Disk");
      ui.PostMessage(dialog, kStartWork, 0, 0);
      return 1;
    case kStartWork:
      ui.SetDlgItemText(dialog, 1025, "Please insert a preformatted disk in drive A:.");
      return 1;
    case wm::kCommand:
      switch (LoWord(wParam)) {
        case 1:
        case 3:
          if (state->done) {
            ui.EndDialog(dialog, 1);
            return 1;
          }
          // Hiding both and then showing button 1 again leaves only Cancel hidden, which is what
          // the closing transcript lists.
          ui.ShowWindow(ui.GetDlgItem(dialog, 1), sw::kHide);
          ui.ShowWindow(ui.GetDlgItem(dialog, 2), sw::kHide);
          // ORs into the current style so the static's other bits stay; the transcript marks the
          // result as centerimage.
          ui.SetWindowLongPtr(
              ui.GetDlgItem(dialog, 1025), gwlp::kStyle,
              ui.GetWindowLongPtr(ui.GetDlgItem(dialog, 1025), gwlp::kStyle) | ss::kCenterImage);
          ui.ShowWindow(ui.GetDlgItem(dialog, 1), sw::kShow);
          // The leading newline appears escaped as \n in the transcript.
          ui.SetDlgItemText(dialog, 1025, "\nYour Emergency Boot Disk was successfully created.");
          ui.SetDlgItemText(dialog, 1, "Done");
          ui.SetFocus(ui.GetDlgItem(dialog, 1));
          state->done = true;
          return 1;
        case 2:
          ui.EndDialog(dialog, 0);
          return 1;
      }
  }
  return 0;
}

TEST_F(UiTest, ADialogsTranscriptShowsItsControlsWhenOpenedAndClosedAndEveryAction) {
  DialogTemplate bootDisk;
  bootDisk.id = 106;
  bootDisk.title = "Dialog";
  bootDisk.cx = 220;
  bootDisk.cy = 90;
  // The items whose last argument is true are the ones the opening transcript lists as hidden.
  bootDisk.items = {
      Item(wc::kButton, 1, "Create Disk", 40, 70, 50, 14, bs::kDefPushButton | ws::kTabStop),
      Item(wc::kButton, 2, "Cancel", 100, 70, 50, 14, ws::kTabStop),
      Item(wc::kButton, 3, "Done", 160, 70, 50, 14, ws::kTabStop, true),
      Item(wc::kStatic, 1025, "Please insert a disk in drive A:.", 7, 7, 206, 50),
      Item(wc::kProgress, 1024, "", 7, 60, 206, 8, 0, true),
  };
  Script(
      "Create Emergency Boot Disk => Create Disk\n"
      "successfully created => wait 2; Done\n");
  BootDisk state;
  EXPECT_EQ(ui().DialogBoxIndirectParam(bootDisk, HWnd::kNone, &BootDiskProc,
                                        reinterpret_cast<std::intptr_t>(&state)),
            1);
  // Lists the controls as opened, then '~' for each change the procedure made, '>' for each
  // scripted step, and the controls again as closed.
  EXPECT_EQ(ReadLog("ui.log"),
            "dialog 106 \"Tolvane - Create Emergency Boot Disk\" opened\n"
            "  button 1 \"Create Disk\" default focus\n"
            "  button 2 \"Cancel\"\n"
            "  button 3 \"Done\" hidden\n"
            "  static 1025 \"Please insert a disk in drive A:.\"\n"
            "  progress 1024 0 of 0-100 hidden\n"
            "  ~ static 1025 \"Please insert a preformatted disk in drive A:.\"\n"
            "  > script line 1: Create Emergency Boot Disk => Create Disk\n"
            "  > press 1 \"Create Disk\"\n"
            "  ~ static 1025 \"\\nYour Emergency Boot Disk was successfully created.\" "
            "centerimage\n"
            "  ~ button 1 \"Done\" default\n"
            "  > script line 2: successfully created => wait 2; Done\n"
            "  > wait 2\n"
            "  > press 1 \"Done\"\n"
            "dialog 106 \"Tolvane - Create Emergency Boot Disk\" ended with 1\n"
            "  button 1 \"Done\" default focus\n"
            "  button 2 \"Cancel\" hidden\n"
            "  button 3 \"Done\" hidden\n"
            "  static 1025 \"\\nYour Emergency Boot Disk was successfully created.\" "
            "centerimage\n"
            "  progress 1024 0 of 0-100 hidden\n");
  // The only time that passed is the script's wait 2: 2 s, read in milliseconds.
  EXPECT_EQ(kernel().NowMs(), 2000u);
}

// ---- Edits: undo of the last change, with a beep, as a range check does it ----

std::intptr_t RangeProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  // Rejects a value above 2000 or any text that is not a number by undoing the edit's last change
  // and beeping; OK ends the dialog with the edit's value.
  Ui& ui = TheUi();
  if (message == wm::kInitDialog) {
    // Sets 300 at creation, so the first undo has a value to return to.
    ui.SetDlgItemInt(dialog, 1005, 300, false);
    return 1;
  }
  if (message == wm::kCommand && LoWord(wParam) == 1005 && HiWord(wParam) == en::kChange) {
    bool number = false;
    if (ui.GetDlgItemInt(dialog, 1005, &number, false) > 2000 || !number) {
      ui.SendDlgItemMessage(dialog, 1005, em::kUndo, 0, 0);
      ui.MessageBeep(mb::kOk);
    }
    return 1;
  }
  if (message == wm::kCommand && LoWord(wParam) == id::kOk) {
    ui.EndDialog(dialog, ui.GetDlgItemInt(dialog, 1005, nullptr, false));
    return 1;
  }
  return 0;
}

TEST_F(UiTest, AnEditUndoesItsLastChangeWhenTheDialogRefusesIt) {
  DialogTemplate limits;
  limits.id = 110;
  limits.items = {Item(wc::kEdit, 1005, "", 7, 7, 40, 12, ws::kTabStop),
                  Item(wc::kButton, id::kOk, "OK", 7, 30, 50, 14, bs::kDefPushButton)};
  Script(
      "* => set 1005 2500; OK\n"
      "* => set 1005 1500; type 1005 x; OK\n");
  EXPECT_EQ(ui().DialogBoxIndirectParam(limits, HWnd::kNone, &RangeProc, 0), 300);
  EXPECT_EQ(ui().DialogBoxIndirectParam(limits, HWnd::kNone, &RangeProc, 0), 1500);
  EXPECT_EQ(ui().beeps().size(), 2u);
}

// ---- A modeless status window on another thread, with a list box ----

std::intptr_t StatusProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  Ui& ui = TheUi();
  if (message == wm::kInitDialog) {
    ui.SetWindowText(dialog, "Tolvane - Checkpoint Status Update");
    // Made topmost and shown by its own creation handler; a modeless dialog has no modal loop to
    // show it.
    ui.SetWindowPos(dialog, kHWndTopmost, 0, 0, 0, 0, swp::kNoMove | swp::kNoSize);
    ui.ShowWindow(dialog, sw::kShow);
    return 1;
  }
  if (message == wm::kCommand && LoWord(wParam) == id::kOk) {
    ui.DestroyWindow(dialog);
    return 1;
  }
  return 0;
}

TEST_F(UiTest, AModelessStatusWindowKeepsItsLinesWithTheirWidthAndIsNotAnswered) {
  DialogTemplate status;
  status.id = 104;
  status.cx = 374;
  status.cy = 107;
  status.items = {Item(wc::kListBox, 1015, "", 7, 7, 360, 70,
                       lbs::kNoSel | ws::kHScroll | ws::kVScroll | ws::kBorder),
                  Item(wc::kButton, id::kOk, "OK", 162, 86, 50, 14, bs::kDefPushButton)};
  Script("Status Update => OK");
  HWnd window = ui().CreateDialogIndirectParam(status, HWnd::kNone, &StatusProc, 0);
  ASSERT_NE(window, HWnd::kNone);
  int widest = 0;
  // The extent is raised after each line to the widest text measured so far.
  for (const char* line : {"11/10/99 2:05 PM   Discarded Checkpoint 3 on drive C:",
                           "11/10/99 2:06 PM   Drive C: is full"}) {
    ui().SendDlgItemMessage(window, 1015, lb::kAddString, 0, reinterpret_cast<std::intptr_t>(line));
    HDc dc = ui().GetDC(ui().GetDlgItem(window, 1015));
    Size size;
    ui().GetTextExtentPoint32(dc, line, size);
    ui().ReleaseDC(ui().GetDlgItem(window, 1015), dc);
    widest = std::max(widest, size.cx);
    ui().SendDlgItemMessage(window, 1015, lb::kSetHorizontalExtent,
                            static_cast<std::uintptr_t>(widest), 0);
  }
  EXPECT_EQ(ui().SendDlgItemMessage(window, 1015, lb::kGetCount, 0, 0), 2);
  // The first line has 53 characters; at the 8 pixels a character that the 15-character string in
  // ui_messages_test.cpp measures (120), 53 × 8 gives 424.
  EXPECT_EQ(ui().SendDlgItemMessage(window, 1015, lb::kGetHorizontalExtent, 0, 0), 424);
  std::array<char, 64> line{};
  // 35 characters, which fit the 64-byte array with its terminator.
  ASSERT_EQ(ui().SendDlgItemMessage(window, 1015, lb::kGetTextLen, 1, 0), 35);
  ui().SendDlgItemMessage(window, 1015, lb::kGetText, 1,
                          reinterpret_cast<std::intptr_t>(line.data()));
  EXPECT_STREQ(line.data(), "11/10/99 2:06 PM   Drive C: is full");
  // Even with its messages pumped, the modeless window is not answered: its script line stays
  // unused.
  PumpMessages();
  EXPECT_TRUE(ui().IsWindow(window));  // a modeless window never waits for the user
  EXPECT_EQ(ui().scriptedUser().UnusedLines().size(), 1u);
  // The test closes the window with its own OK, not the script's.
  ui().SendMessage(window, wm::kCommand, id::kOk, 0);
  EXPECT_FALSE(ui().IsWindow(window));
  std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("dialog 104 \"Tolvane - Checkpoint Status Update\" opened (modeless)\n"
                     "  list 1015 0 entries\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  + list 1015 \"11/10/99 2:06 PM   Drive C: is full\"\n"), std::string::npos);
  // The record of the destroyed window lists its entries and extent as they were at the end.
  EXPECT_NE(log.find("destroyed\n  list 1015 2 entries, extent 424\n"
                     "    \"11/10/99 2:05 PM   Discarded Checkpoint 3 on drive C:\"\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace plat::standin

namespace plat::standin {
namespace {

// ---- The script file named by TOLVANE_UI_SCRIPT ----

TEST(UiScriptFileTest, TheScriptComesFromTheFileNamedInTheEnvironmentWhenTheMachineOpens) {
  std::string file = ::testing::TempDir() + "ui-script-test.txt";
  // Accepts CRLF line ends and a comment line.
  ASSERT_TRUE(WriteHostFileAtomic(file, "# answers\r\nRestore => Yes\r\n"));
  ::setenv("TOLVANE_UI_SCRIPT", file.c_str(), 1);
  {
    // The variable is read when the machine is built, so unsetting it right away does not affect
    // this machine and keeps it from leaking into later tests.
    tolvane::test::TestMachine machine;
    ::unsetenv("TOLVANE_UI_SCRIPT");
    EXPECT_EQ(machine->ui().MessageBox(HWnd::kNone, "Restore now?", "Tolvane", mb::kYesNo),
              id::kYes);
    // The one line has been used, so the second box takes its cancel path, No.
    EXPECT_EQ(machine->ui().MessageBox(HWnd::kNone, "Restore now?", "Tolvane", mb::kYesNo),
              id::kNo);
  }
  ASSERT_TRUE(WriteHostFileAtomic(file, "Restore => Yes\nRestore Yes\n"));
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("TOLVANE_UI_SCRIPT", file.c_str(), 1);
        tolvane::test::TestMachine machine;
      },
      ::testing::ExitedWithCode(70), "TOLVANE_UI_SCRIPT: .*ui-script-test.txt line 2: no \"=>\"");
}

TEST(UiScriptFileTest, OnlyARegularFileOfAtMostAMegabyteIsAScript) {
  const std::string fifo = ::testing::TempDir() + "ui-script-fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody writes to it
  const std::string large = ::testing::TempDir() + "ui-script-large.txt";
  std::string text;
  while (text.size() <= 1024 * 1024) text += "# a comment line\n";
  ASSERT_TRUE(WriteHostFileAtomic(large, text));
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {"/dev/zero", "/dev/zero is not a regular file"},
      {fifo, fifo + " is not a regular file"},
      {::testing::TempDir(), ::testing::TempDir() + " is not a regular file"},
      {large, large + " is larger than 1048576 bytes"},
      {::testing::TempDir() + "no-such-script",
       ::testing::TempDir() + "no-such-script cannot be read"},
  };
  // One machine serves every case; each failed Load must leave no lines behind.
  tolvane::test::TestMachine machine;
  auto& desktop = static_cast<Desktop&>(machine->ui());
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(desktop.scriptedUser().Load(c.path, error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_TRUE(desktop.scriptedUser().UnusedLines().empty());
  ::unlink(fifo.c_str());
}

}  // namespace
}  // namespace plat::standin
