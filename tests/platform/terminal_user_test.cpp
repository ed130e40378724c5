// The terminal user, driven by keys given to a test terminal: typing through a dialog's own
// filter, ticking, moving between controls, Enter and Escape, message boxes, progress dialogs
// doing their own work, boxes opened over others, and what happens when the keys run out.
#include "platform/standin/terminal_user.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/platform/fake_terminal.h"
#include "tests/platform/ui_fixture.h"
#include "tests/support/test_dialogs.h"

namespace plat::standin {
namespace {

// Window procedures are free functions with no fixture at hand, so they reach the Ui through the
// machine current on the calling thread.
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

// Places a fake terminal of the given width, 80 by default, between the tests and the fixture's
// Ui: the TerminalUser reads keys from it and draws pictures into it. The destructor removes the
// user so that the Ui no longer holds it once the test ends.
class TerminalUserTest : public UiTest {
 protected:
  explicit TerminalUserTest(int width = 80)
      : terminal_(std::make_shared<FakeTerminal>(width)),
        user_(std::make_shared<TerminalUser>(ui(), terminal_)) {
    ui().SetUser(user_);
  }
  ~TerminalUserTest() override { ui().SetUser(nullptr); }

  std::shared_ptr<FakeTerminal> terminal_;
  std::shared_ptr<TerminalUser> user_;
};

const Key kBackTab{KeyKind::kBackTab};
const Key kLeft{KeyKind::kLeft};
const Key kHome{KeyKind::kHome};
const Key kEnd{KeyKind::kEnd};
const Key kDelete{KeyKind::kDelete};
const Key kClear{KeyKind::kClearLine};
const Key kEnter{KeyKind::kEnter};
const Key kDown{KeyKind::kDown};
const Key kUp{KeyKind::kUp};
// A default Key given to the terminal stands for a look at the keyboard that finds nothing, so a
// test can make a loop wait one poll.
const Key kNothing{};

// Appends the keys of text after the keys given up front, so special keys can come first:
// Then({kLeft, kLeft}, "X\r") gives Left, Left, X and Enter.
std::vector<Key> Then(std::vector<Key> keys, std::string_view text) {
  for (const Key& key : KeysOf(text)) keys.push_back(key);
  return keys;
}

TEST(TerminalUserKeysTest, KeysTypeThroughTheDialogsFilterTickMoveAndPress) {
  struct Case {
    const char* name;
    const char* initial;
    std::vector<Key> keys;
    std::intptr_t result;
    const char* text;
    bool ticked;
  };
  // The guard keeps at most 8 characters: abcdefghij leaves abcdefgh. In the backspace case, ab
  // plus cdefgh reaches 8, Backspace removes h and z takes its place. Alt-n and N both press &Next
  // >, id 3. Two Lefts from the end of abc put the caret between a and b, so X gives aXbc. Home,
  // Delete, End and d turn abc into bcd.
  const Case cases[] = {
      // Each character goes through the guard, which drops those past its limit; Enter in
      // the edit presses the default button.
      {"guard", "", KeysOf("abcdefghij\r"), 1, "abcdefgh", false},
      // Typing starts at the end of the text; Backspace passes the guard at the limit.
      {"backspace", "ab", KeysOf("cdefgh\bz\r"), 1, "abcdefgz", false},
      // Tab to the check box, Space ticks it, Enter there presses the default button.
      {"tick", "kept", KeysOf("\t \r"), 1, "kept", true},
      // Enter presses the focused push button, here Cancel.
      {"focused button", "kept", KeysOf("\t\t\t\r"), 0, "kept", false},
      // Tab goes round; Shift-Tab goes back from the edit to the last control.
      {"round", "kept", Then({kBackTab}, "\t\t\t\t\t\r"), 3, "kept", false},
      {"escape", "kept", KeysOf("abc\x1b"), 0, "kept", false},
      // A mnemonic: with Alt in the edit, without it elsewhere.
      {"alt mnemonic", "x", {CharKey('n', true)}, 3, "x", false},
      {"mnemonic", "x", KeysOf("\tN"), 3, "x", false},
      {"caret", "abc", Then({kLeft, kLeft}, "X\r"), 1, "aXbc", false},
      {"delete", "abc", {kHome, kDelete, kEnd, CharKey('d'), kEnter}, 1, "bcd", false},
      {"clear", "abcdefgh", Then({kClear}, "new\r"), 1, "new", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This is not a fixture test, so each case builds its own machine and terminal, and no focus,
    // text or leftover key carries over. The cast reaches the Desktop's SetUser.
    tolvane::test::TestMachine fresh;
    auto& desktop = static_cast<Desktop&>(fresh->ui());
    auto terminal = std::make_shared<FakeTerminal>();
    for (const Key& key : c.keys) terminal->Give({key});
    desktop.SetUser(std::make_shared<TerminalUser>(desktop, terminal));
    Description description;
    std::strncpy(description.buffer.data(), c.initial, description.buffer.size() - 1);
    EXPECT_EQ(desktop.DialogBoxIndirectParam(DescriptionTemplate(), HWnd::kNone, &DescriptionProc,
                                             reinterpret_cast<std::intptr_t>(&description)),
              c.result);
    EXPECT_STREQ(description.buffer.data(), c.text);
    EXPECT_EQ(description.ticked, c.ticked);
    // No key is left over, so each case used exactly the keys it was given.
    EXPECT_EQ(terminal->keysLeft(), 0u);
    EXPECT_FALSE(terminal->showing);  // the terminal is given back when the box closes
    // The user is removed before fresh is destroyed at the end of the iteration.
    desktop.SetUser(nullptr);
  }
}

TEST_F(TerminalUserTest, TheTranscriptTellsWhatWasTypedAndPressedAndThePicturesFollowTheFocus) {
  // Ten characters go into the edit, Tab moves to the check box and Space ticks it. Two Shift-Tabs
  // then wrap around past the edit to the last button, where Enter presses Next, id 3.
  terminal_->Give("abcdefghij\t ");
  terminal_->Give({kBackTab, kBackTab});
  terminal_->Give("\r");
  Description description;
  EXPECT_EQ(ui().DialogBoxIndirectParam(DescriptionTemplate(), HWnd::kNone, &DescriptionProc,
                                        reinterpret_cast<std::intptr_t>(&description)),
            3);
  EXPECT_STREQ(description.buffer.data(), "abcdefgh");
  EXPECT_TRUE(description.ticked);
  std::string log = ReadLog("ui.log");
  // The transcript logs all ten typed characters even though the guard kept only eight, and the
  // press shows the button's text with its & mark.
  EXPECT_NE(log.find("  > type 1016 \"abcdefghij\"\n"
                     "  > check 1002\n"
                     "  > press 3 \"&Next >\"\n"
                     "dialog 105 \"New Checkpoint\" ended with 3\n"),
            std::string::npos)
      << log;
  // The empty edit focused, with the caret in it; the check box ticked; at the end the focus
  // on the last button (Shift-Tab twice from the check box goes round past the edit).
  ASSERT_GE(terminal_->pictures.size(), 3u);
  const Picture& first = terminal_->pictures.front();
  // Row 4 of the first picture is the focused empty edit. The caret sits right after "| >[", at
  // column 4 counting from 0.
  EXPECT_EQ(first.lines[4].substr(0, 6), "| >[  ");
  EXPECT_EQ(first.cursorColumn, 4);
  bool ticked = false;
  for (const Picture& picture : terminal_->pictures) {
    if (picture.Text().find(">[x] Keep it<") != std::string::npos) ticked = true;
  }
  EXPECT_TRUE(ticked);
  const Picture& last = terminal_->pictures.back();
  // Row 8 holds the buttons, and the focus marks > and < have moved from OK to Next.
  EXPECT_EQ(last.lines[8].find(">[[ OK ]]<"), std::string::npos);
  EXPECT_NE(last.lines[8].find(">[ Next > ]<"), std::string::npos) << last.Text();
}

// ---- Message boxes ----

constexpr const char* kRetryText =
    "Tolvane is unable to create a checkpoint at this time.\n"
    "Try closing any open applications and clicking 'Retry'.";

TEST_F(TerminalUserTest, AMessageBoxIsLaidOutFromItsTextAndButtonsWithItsIcon) {
  terminal_->Give("\r");
  EXPECT_EQ(
      ui().MessageBox(HWnd::kNone, kRetryText, "Tolvane", mb::kRetryCancel | mb::kIconExclamation),
      id::kRetry);
  // A single picture covers the whole box, because Enter presses the default Retry at once. The
  // box is sized from its text and icon, so it is narrower than the 80-column terminal.
  ASSERT_EQ(terminal_->pictures.size(), 1u);
  EXPECT_EQ(terminal_->pictures[0].Text(),
            "+- Tolvane ------------------------------------------------------+\n"
            "|                                                                |\n"
            "|  (!)  Tolvane is unable to create a checkpoint at this time.   |\n"
            "|       Try closing any open applications and clicking 'Retry'.  |\n"
            "|                                                                |\n"
            "|                   >[[ Retry ]]<  [ Cancel ]                    |\n"
            "|                                                                |\n"
            "+----------------------------------------------------------------+\n");
  // The terminal is given back once, when the box closes.
  EXPECT_EQ(terminal_->hides, 1);
}

class NarrowTerminalUserTest : public TerminalUserTest {
 protected:
  // A 40-column terminal, which forces the message box to wrap.
  NarrowTerminalUserTest() : TerminalUserTest(40) {}
};

TEST_F(NarrowTerminalUserTest, AMessageBoxWrapsItsTextToTheTerminalsWidth) {
  terminal_->Give("\x1b");
  EXPECT_EQ(ui().MessageBox(HWnd::kNone, kRetryText, "Tolvane", mb::kRetryCancel), id::kCancel);
  ASSERT_EQ(terminal_->pictures.size(), 1u);
  // At 40 columns the box fills the full width, and the text wraps at word boundaries. With no
  // icon flag, no (!) column is drawn.
  EXPECT_EQ(terminal_->pictures[0].Text(),
            "+- Tolvane ----------------------------+\n"
            "|                                      |\n"
            "|  Tolvane is unable to create a       |\n"
            "|  checkpoint at this time.            |\n"
            "|  Try closing any open applications   |\n"
            "|  and clicking 'Retry'.               |\n"
            "|                                      |\n"
            "|      >[[ Retry ]]<  [ Cancel ]       |\n"
            "|                                      |\n"
            "+--------------------------------------+\n");
}

TEST_F(TerminalUserTest, MessageBoxButtonsAnswerToEnterEscapeTabAndTheirMnemonics) {
  struct Case {
    std::uint32_t type;
    const char* keys;
    int result;
  };
  // With two buttons, Tab wraps around: one Tab from Retry reaches Cancel, and two come back to
  // Retry, where Space presses it. Keys that press nothing are passed over, so x before i still
  // ends on Ignore, and Escape on an OK box answers OK.
  const Case cases[] = {
      {mb::kRetryCancel, "\x1b", id::kCancel},
      {mb::kRetryCancel, "\t\r", id::kCancel},
      {mb::kRetryCancel, "\t\t ", id::kRetry},
      {mb::kYesNo, "\x1bn", id::kNo},  // a Yes/No box cannot be escaped
      {mb::kYesNo | mb::kDefButton2, "\r", id::kNo},
      {mb::kYesNoCancel, "Y", id::kYes},
      {mb::kAbortRetryIgnore, "xi", id::kIgnore},
      {mb::kOk, "\x1b", id::kOk},
  };
  for (const Case& c : cases) {
    // All cases share one terminal. keysLeft() being 0 after each box shows that the box used
    // exactly its own keys, so the next case starts clean.
    terminal_->Give(c.keys);
    EXPECT_EQ(ui().MessageBox(HWnd::kNone, "Question?", "Tolvane", c.type), c.result)
        << c.type << " " << c.keys;
    EXPECT_EQ(terminal_->keysLeft(), 0u);
  }
  // No answer came from the fallback that marks itself unscripted; keys answered every box.
  EXPECT_EQ(ReadLog("ui.log").find("unscripted"), std::string::npos);
}

// ---- Progress dialogs doing their own work ----

TEST_F(TerminalUserTest, AProgressDialogIsDrawnAsItsBarMovesAndItsCancelButtonHearsEscape) {
  // The first look at the keyboard finds nothing, the second Escape.
  terminal_->Give({kNothing, Key{KeyKind::kEscape}});
  // WorkProc does its own work between looks at the keyboard. Two pictures, at 10 % and 20 %, come
  // before Escape presses Cancel, id 2, and the dialog then ends with -1000.
  Work work;
  EXPECT_EQ(ui().DialogBoxIndirectParam(WorkTemplate(true), HWnd::kNone, &WorkProc,
                                        reinterpret_cast<std::intptr_t>(&work)),
            -1000);
  EXPECT_EQ(work.lastPosition, 20);
  ASSERT_EQ(terminal_->pictures.size(), 2u);
  EXPECT_NE(terminal_->pictures[0].Text().find("]  10%"), std::string::npos);
  EXPECT_NE(terminal_->pictures[1].Text().find("]  20%"), std::string::npos);
  EXPECT_NE(ReadLog("ui.log").find("  > escape\n  > press 2 \"Cancel\"\n"), std::string::npos);
}

TEST_F(TerminalUserTest, AProgressDialogWithoutCancelIsDrawnToItsEndWhateverIsTyped) {
  // Escape, Enter and Space are all given, yet with no Cancel button the dialog still runs every
  // step to 100 %, and the log records no escape.
  terminal_->Give("\x1b\r ");
  Work work;
  EXPECT_EQ(ui().DialogBoxIndirectParam(WorkTemplate(false), HWnd::kNone, &WorkProc,
                                        reinterpret_cast<std::intptr_t>(&work)),
            0);
  EXPECT_EQ(work.lastPosition, 100);
  ASSERT_EQ(terminal_->pictures.size(), 10u);  // 10 % to 100 %
  EXPECT_NE(terminal_->pictures.back().Text().find("] 100%"), std::string::npos);
  EXPECT_EQ(ReadLog("ui.log").find("  > escape"), std::string::npos);
}

// ---- Boxes over boxes, time, and the end of the keys ----

struct Asked {
  // Filled in by the test procedures with either the answer of the nested message box or the count
  // of timer ticks.
  int answer = 0;
};

// The Asked pointer arrives in lParam with the init message and is kept in the dialog's user slot.
// It is read before the switch but used only for timer and command messages, which come after
// init. Ask, 1010, opens a Yes/No box owned by the dialog and waits for its answer before
// returning.
std::intptr_t AskingProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  Ui& ui = TheUi();
  auto* asked = reinterpret_cast<Asked*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      return 1;
    case wm::kTimer:
      ++asked->answer;  // counts the ticks when the dialog has a timer
      return 1;
    case wm::kCommand:
      if (LoWord(wParam) == 1010) {
        asked->answer = ui.MessageBox(dialog, "Sure?", "Tolvane", mb::kYesNo);
      } else if (LoWord(wParam) == id::kCancel || LoWord(wParam) == id::kOk) {
        ui.EndDialog(dialog, LoWord(wParam));
      }
      return 1;
  }
  return 0;
}

DialogTemplate AskingTemplate() {
  DialogTemplate asking;
  asking.title = "Asking";
  asking.cx = 120;
  asking.cy = 40;
  // Ask is the default button, so Enter presses it, and both buttons are tab stops.
  asking.items = {Item(wc::kButton, 1010, "&Ask", 7, 7, 50, 14, bs::kDefPushButton | ws::kTabStop),
                  Item(wc::kButton, id::kCancel, "Cancel", 63, 7, 50, 14, ws::kTabStop)};
  return asking;
}

TEST_F(TerminalUserTest, ABoxOpenedOverAnotherHasTheTerminalUntilItClosesThenTheFirstIsBack) {
  // Enter presses Ask, y answers the Yes/No box opened over the dialog, and Escape then cancels
  // the dialog.
  terminal_->Give("\ry\x1b");
  Asked asked;
  EXPECT_EQ(ui().DialogBoxIndirectParam(AskingTemplate(), HWnd::kNone, &AskingProc,
                                        reinterpret_cast<std::intptr_t>(&asked)),
            id::kCancel);
  EXPECT_EQ(asked.answer, id::kYes);
  ASSERT_EQ(terminal_->pictures.size(), 3u);
  // The three pictures are the dialog, the question and the dialog again. The last equals the
  // first, so closing the question restored the dialog exactly as it was.
  EXPECT_EQ(terminal_->pictures[0], terminal_->pictures[2]);  // the focus back on "Ask"
  EXPECT_NE(terminal_->pictures[1].Text().find("Sure?"), std::string::npos);
  EXPECT_EQ(terminal_->hides, 1);  // given back once, at the end
}

// Holds the machine thread that Ask starts and the answer that thread received.
struct OtherThread {
  std::unique_ptr<Thread> thread;
  int answer = 0;
};

// "Ask" starts a thread of the machine that asks its own question, and returns at once.
std::intptr_t OtherThreadProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  Ui& ui = TheUi();
  auto* other = reinterpret_cast<OtherThread*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      return 1;
    case wm::kCommand:
      // The !other->thread check starts at most one thread, however often Ask is pressed. The
      // lambda holds only the pointer, so other must outlive the thread; the test waits for the
      // thread before other goes out of scope.
      if (LoWord(wParam) == 1010 && !other->thread) {
        CurrentMachine().threads().CreateThread(
            [other] {
              other->answer = TheUi().MessageBox(HWnd::kNone, "Sure?", "Other thread", mb::kYesNo);
              return 0u;
            },
            "asking", other->thread);
      } else if (LoWord(wParam) == id::kCancel) {
        ui.EndDialog(dialog, id::kCancel);
      }
      return 1;
  }
  return 0;
}

TEST_F(TerminalUserTest, ABoxOfAnotherThreadTakesTheTerminalFromTheBoxUnderIt) {
  // Whichever box looks first finds nothing; the question of the other thread, opened last,
  // gets the 'y'; the dialog gets the rest once the question has gone.
  terminal_->Give({kEnter, kNothing});
  terminal_->Give("y");
  terminal_->Give({kNothing});
  terminal_->Give("\x1b");
  OtherThread other;
  EXPECT_EQ(ui().DialogBoxIndirectParam(AskingTemplate(), HWnd::kNone, &OtherThreadProc,
                                        reinterpret_cast<std::intptr_t>(&other)),
            id::kCancel);
  ASSERT_TRUE(other.thread);
  // Waiting for the thread makes other.answer safe to read and keeps other alive until the thread
  // is done.
  EXPECT_EQ(other.thread->Wait(kInfinite), WaitResult::kObject0);
  EXPECT_EQ(other.answer, id::kYes);
  EXPECT_EQ(terminal_->keysLeft(), 0u);
  bool asked = false;
  for (const Picture& picture : terminal_->pictures) {
    if (picture.Text().find("Other thread") != std::string::npos) asked = true;
  }
  EXPECT_TRUE(asked);
  // The last picture is the dialog again, drawn once the other thread's question had gone.
  EXPECT_NE(terminal_->pictures.back().Text().find("Asking"), std::string::npos);
}

TEST_F(TerminalUserTest, WhileNobodyTypesTheMachinesTimePassesAndItsTimersRun) {
  // Ten empty looks come first, then Escape; each empty look moves the machine's clock on by one
  // poll interval.
  for (int i = 0; i < 10; ++i) terminal_->Give({kNothing});
  terminal_->Give("\x1b");
  DialogTemplate asking = AskingTemplate();
  Asked asked;
  // A dialog with a timer of 100 ms, set up before its loop runs.
  struct Setup {
    // Sets a 100 ms timer on the dialog before its loop runs, then lets AskingProc handle
    // everything, so each tick adds one to asked.answer.
    static std::intptr_t Proc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
      if (message == wm::kInitDialog) TheUi().SetTimer(dialog, 1, 100, nullptr);
      return AskingProc(dialog, message, wParam, lParam);
    }
  };
  EXPECT_EQ(ui().DialogBoxIndirectParam(asking, HWnd::kNone, &Setup::Proc,
                                        reinterpret_cast<std::intptr_t>(&asked)),
            id::kCancel);
  // The clock moved only through the ten empty polls. Together with the five ticks checked next,
  // this holds only when ten polls span five 100 ms timer periods.
  EXPECT_EQ(kernel().NowMs(), 10u * TerminalUser::kKeyPollMs);
  EXPECT_EQ(asked.answer, 5);
}

TEST_F(TerminalUserTest, WhenTheKeysRunOutTheScriptedUserAnswersWhatIsLeft) {
  // A single script line answers the New Checkpoint dialog, setting edit 1016 and pressing OK once
  // the keys run out.
  Script("New Checkpoint => set 1016 \"from the script\"; OK");
  terminal_->Give("abc");
  Description description;
  // Only abc is given. When the terminal's input ends mid-dialog, the script takes over and its
  // set replaces abc, so the dialog ends with OK, 1.
  EXPECT_EQ(ui().DialogBoxIndirectParam(DescriptionTemplate(), HWnd::kNone, &DescriptionProc,
                                        reinterpret_cast<std::intptr_t>(&description)),
            1);
  EXPECT_STREQ(description.buffer.data(), "from the script");
  // Nothing left in the script: the cancel path, marked unscripted.
  EXPECT_EQ(ui().MessageBox(HWnd::kNone, "Question?", "Tolvane", mb::kYesNo), id::kNo);
  std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("  > type 1016 \"abc\"\n  ! the terminal's input ended\n"
                     "  > script line 1: "),
            std::string::npos)
      << log;
  // 7 is the id this box returned, the same No checked above, logged here as unscripted.
  EXPECT_NE(log.find("message box \"Tolvane\" ended with 7 (unscripted)"), std::string::npos);
  EXPECT_FALSE(terminal_->showing);
}

// ---- List boxes ----

struct Picked {
  // Counts the selection-change notifications from list 1015.
  int changes = 0;
};

std::intptr_t ListProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  Ui& ui = TheUi();
  auto* picked = reinterpret_cast<Picked*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      // Adds four entries at indices 0 to 3, more than the list's height shows at once.
      for (const char* entry : {"C: SYSTEM", "D: DATA", "E: MORE", "F: LAST"}) {
        ui.SendDlgItemMessage(dialog, 1015, lb::kAddString, 0,
                              reinterpret_cast<std::intptr_t>(entry));
      }
      return 1;
    case wm::kCommand:
      // Selection changes on 1015 are counted; OK ends the dialog with the selected index, so the
      // result is the entry picked last.
      if (LoWord(wParam) == 1015 && HiWord(wParam) == lbn::kSelChange) ++picked->changes;
      if (LoWord(wParam) == id::kOk) {
        ui.EndDialog(dialog, ui.SendDlgItemMessage(dialog, 1015, lb::kGetCurSel, 0, 0));
      }
      return 1;
  }
  return 0;
}

TEST_F(TerminalUserTest, ArrowKeysPickEntriesOfAListAndTellTheDialog) {
  DialogTemplate drives;
  drives.title = "Drives";
  drives.cx = 120;
  drives.cy = 70;
  drives.items = {
      Item(wc::kListBox, 1015, "", 7, 7, 106, 30, ws::kBorder | lbs::kNotify | ws::kTabStop),
      Item(wc::kButton, id::kOk, "OK", 35, 48, 50, 14, bs::kDefPushButton | ws::kTabStop)};
  // The keys are Down, Down, Up, End, Down, Home, Down, and the selection ends on index 1, the
  // dialog's result. Every move except the Down after End changes the selection, which gives six
  // changes.
  terminal_->Give({kDown, kDown, kUp, kEnd, kDown, kHome, kDown, kEnter});
  Picked picked;
  EXPECT_EQ(ui().DialogBoxIndirectParam(drives, HWnd::kNone, &ListProc,
                                        reinterpret_cast<std::intptr_t>(&picked)),
            1);
  EXPECT_EQ(picked.changes, 6);  // End then Down stays on the last entry
  // End's pick is logged with its index and text, F: LAST being index 3.
  EXPECT_NE(ReadLog("ui.log").find("  > pick 1015 3 \"F: LAST\"\n"), std::string::npos);
  bool scrolled = false;
  // At least one picture must show the picked F: LAST, marked with *, with C: SYSTEM scrolled out
  // of view.
  for (const Picture& picture : terminal_->pictures) {
    if (picture.Text().find("*F: LAST") != std::string::npos &&
        picture.Text().find("C: SYSTEM") == std::string::npos) {
      scrolled = true;
    }
  }
  EXPECT_TRUE(scrolled);
}

TEST_F(TerminalUserTest, ArrowKeysPickAComboEntryAndClickTheSpinOfTheFocusedEdit) {
  // Down in the combo box picks Data (D:), whose range the dialog sets with 250; Tab goes to the
  // edit, where Up and Down click its spin button.
  terminal_->Give({kDown});
  terminal_->Give("\t");
  // Up, Up and Down in the edit click its spin button, taking 250 to 251, 252 and back to 251.
  // Enter then ends the dialog with 251.
  terminal_->Give({kUp, kUp, kDown, kEnter});
  tolvane::test::Spinning heard;
  EXPECT_EQ(ui().DialogBoxIndirectParam(tolvane::test::SpinTemplate(), HWnd::kNone,
                                        &tolvane::test::SpinDialogProc,
                                        reinterpret_cast<std::intptr_t>(&heard)),
            251);
  EXPECT_EQ(heard.drive, "Data (D:)");
  EXPECT_EQ(heard.scrolls, (std::vector<int>{251, 252, 251}));
  const std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("  > pick 1004 1 \"Data (D:)\"\n"), std::string::npos) << log;
  // Spin clicks are logged with their direction, 1 for Up and -1 for Down.
  EXPECT_NE(log.find("  > spin 1008 1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  > spin 1008 -1\n"), std::string::npos) << log;
  bool drawn = false;
  for (const Picture& picture : terminal_->pictures) {
    // A single picture must show both the picked drive in the combo and the focused edit at 252
    // with its spin arrows.
    if (picture.Text().find("[Data (D:)") != std::string::npos &&
        picture.Text().find(">[     252]^v") != std::string::npos) {
      drawn = true;
    }
  }
  EXPECT_TRUE(drawn);
}

// ---- A front end's view ----

// A window that reports line by line until its OK closes it, as the library's status window.
DialogTemplate ReportTemplate() {
  DialogTemplate report;
  report.title = "Reports";
  report.style = ws::kPopup | ws::kCaption | ws::kVisible;
  report.cx = 120;
  report.cy = 56;
  report.items = {
      Item(wc::kListBox, 1015, "", 7, 7, 106, 24, lbs::kNoSel | ws::kBorder),
      Item(wc::kButton, id::kOk, "OK", 35, 36, 50, 14, bs::kDefPushButton | ws::kTabStop)};
  return report;
}

std::intptr_t ReportProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  if (message == wm::kCommand && LoWord(wParam) == id::kOk) {
    // The window is modeless, so OK destroys it instead of ending a dialog.
    TheUi().DestroyWindow(dialog);
    return 1;
  }
  return message == wm::kInitDialog ? 1 : 0;
}

bool Shows(const Picture& picture, std::string_view text) {
  return picture.Text().find(text) != std::string::npos;
}

TEST_F(TerminalUserTest, AViewShowsTheModelessWindowsUnderItCtrlOPressesOkAndLinesAreTyped) {
  // The call returns at once with the window's handle, and the window stays up beneath the front
  // end's view.
  HWnd window = ui().CreateDialogIndirectParam(ReportTemplate(), HWnd::kNone, &ReportProc, 0);
  ASSERT_NE(window, HWnd::kNone);
  for (const char* line : {"first report", "second report", "third report", "newest report"}) {
    ui().SendDlgItemMessage(window, 1015, lb::kAddString, 0, reinterpret_cast<std::intptr_t>(line));
  }
  // x followed by Backspace leaves nothing, Ctrl-O (kWindowOk) presses OK in Reports, q and Enter
  // end a line, and next stays unread.
  terminal_->Give("x\b");
  terminal_->Give({Key{KeyKind::kWindowOk}});
  terminal_->Give("q\rnext");
  // SetView draws the front end's text at the top of the screen, with the open windows beneath it
  // and a prompt at the bottom.
  user_->SetView("Line one\nLine two\n");

  std::string line;
  // The line is q, because x was erased and Ctrl-O went to the window rather than into the line.
  EXPECT_EQ(user_->ReadLine(line), TerminalUser::LineRead::kLine);
  EXPECT_EQ(line, "q");
  const Picture& shown = terminal_->pictures.back();
  EXPECT_TRUE(shown.atTop);
  ASSERT_GE(shown.lines.size(), 4u);
  EXPECT_EQ(shown.lines[0].substr(0, 9), "Line one ");
  EXPECT_EQ(shown.lines[0].size(), 80u);  // each line covers the screen's width
  EXPECT_TRUE(Shows(shown, "+- Reports -"));
  EXPECT_TRUE(Shows(shown, "newest report"));  // the list shows its last entries
  EXPECT_FALSE(Shows(shown, "first report"));
  EXPECT_TRUE(Shows(shown, "Ctrl-O presses OK in \"Reports\""));
  // The bottom row is the prompt, and the cursor stands on it.
  EXPECT_EQ(shown.lines.back().substr(0, 3), ">  ");
  EXPECT_EQ(shown.cursorRow, static_cast<int>(shown.lines.size()) - 1);
  // The press waits for the window's thread to take its messages, as a click would.
  EXPECT_TRUE(ui().IsWindow(window));
  // The posted press reaches ReportProc, which destroys the window, only once messages are pumped.
  PumpMessages();
  EXPECT_FALSE(ui().IsWindow(window));

  // What was typed after the line waits for the next look.
  EXPECT_EQ(user_->ReadLine(line), TerminalUser::LineRead::kNothing);
  // next was typed after the line, so it shows in the prompt while no line is returned yet, and
  // the destroyed Reports window no longer appears under the view.
  EXPECT_EQ(terminal_->pictures.back().lines.back().substr(0, 7), "> next ");
  EXPECT_FALSE(Shows(terminal_->pictures.back(), "Reports"));
  const std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("  > press 1 \"OK\"\ndialog 0 \"Reports\" destroyed"), std::string::npos)
      << log;
  // EndView gives the terminal back.
  user_->EndView();
  EXPECT_FALSE(terminal_->showing);
}

TEST_F(TerminalUserTest, OnAShortScreenTheViewGivesUpItsLastLines) {
  // With eight rows for eight view lines plus a prompt, the prompt keeps the last row and ...
  // takes the row above it, so only lines one to six remain, in rows 0 to 5.
  terminal_->height = 8;
  user_->SetView("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\n");
  const Picture& shown = terminal_->pictures.back();
  ASSERT_EQ(shown.lines.size(), 8u);
  EXPECT_EQ(shown.lines[5].substr(0, 4), "six ");
  EXPECT_EQ(shown.lines[6].substr(0, 4), "... ");
  EXPECT_EQ(shown.lines[7].substr(0, 3), ">  ");
}

// The window procedure below has no fixture, so the test hands it the user through this global and
// clears it at the end.
TerminalUser* viewUser = nullptr;

// Hands the front end's view over while it is open (100 ms after it opened).
std::intptr_t HandsOverAViewProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t) {
  switch (message) {
    case wm::kInitDialog:
      // The timer is killed on its first tick, so SetView is called only at that tick, about 100
      // ms after the dialog opened.
      TheUi().SetTimer(dialog, 1, 100, nullptr);
      return 1;
    case wm::kTimer:
      TheUi().KillTimer(dialog, 1);
      viewUser->SetView("During\n");
      return 1;
    case wm::kCommand:
      if (LoWord(wParam) == id::kCancel) TheUi().EndDialog(dialog, id::kCancel);
      return 1;
  }
  return 0;
}

TEST_F(TerminalUserTest, AViewHandedOverWhileABoxIsOpenWaitsForItToClose) {
  viewUser = user_.get();
  user_->SetView("Before\n");
  // Four empty looks give machine time for the timer to fire before Escape cancels the box.
  for (int i = 0; i < 4; ++i) terminal_->Give({kNothing});
  terminal_->Give("\x1b");
  EXPECT_EQ(ui().DialogBoxIndirectParam(AskingTemplate(), HWnd::kNone, &HandsOverAViewProc, 0),
            id::kCancel);
  const std::vector<Picture>& pictures = terminal_->pictures;
  ASSERT_GE(pictures.size(), 3u);
  // The first picture is the view from before the box, and every picture between the first and the
  // last is the box itself. The new view is drawn only after the box has closed.
  EXPECT_TRUE(Shows(pictures.front(), "Before"));
  EXPECT_TRUE(pictures.back().atTop);
  EXPECT_TRUE(Shows(pictures.back(), "During"));  // drawn once the box closed
  for (std::size_t i = 1; i + 1 < pictures.size(); ++i) {
    EXPECT_TRUE(Shows(pictures[i], "Asking")) << pictures[i].Text();
  }
  EXPECT_EQ(terminal_->hides, 0);  // the terminal stays the view's
  viewUser = nullptr;
}

}  // namespace
}  // namespace plat::standin
