// Faults a machine carries in its own faults.ini, for every process that opens it, the power
// cut, and the fault kinds of the user interface.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/standin/faults.h"
#include "platform/standin/host_io.h"
#include "platform/ui.h"
#include "platform/ui_messages.h"
#include "tests/support/test_dialogs.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// The three sections show what a fault takes when a key is left out: the unnamed [fault] gets no
// path, nth 1 and the access-denied error, and every=1 makes it persistent. Section names ignore
// case, as "[FAULT cut]" parses and "[fault a]" with "[fault A]" counts as twice.
TEST(FaultsFileTest, EachSectionIsOneFault) {
  std::string error;
  // A semicolon starts a comment anywhere on a line and the spaces before it are dropped, so the
  // path ends at CPC.HDR; the first line is a comment on its own.
  auto faults = ParseFaultsFile(
      "; faults of the next process\n"
      "[fault header]\n"
      "call=CreateFile\n"
      "path=C:\\VNTL\\CPS\\*\\CPC.HDR   ; the headers\n"
      "nth=2\n"
      "error=112\n"
      "[fault]\n"
      "call=MoveFileEx\n"
      "every=1\n"
      "[FAULT cut]\n"
      "call=WriteFile\n"
      "power_cut=1\n",
      error);
  // On failure the result is empty and error holds the reason, which the stream shows if this
  // check fails.
  ASSERT_TRUE(faults) << error;
  ASSERT_EQ(faults->size(), 3u);
  const Fault& header = (*faults)[0];
  EXPECT_EQ(header.call, "CreateFile");
  EXPECT_EQ(header.path, "C:\\VNTL\\CPS\\*\\CPC.HDR");
  EXPECT_EQ(header.nth, 2u);
  EXPECT_EQ(header.error, 112u);
  // Without every=1 the fault is not persistent, so it fires on the second matching call and on no
  // later one.
  EXPECT_FALSE(header.persistent);
  EXPECT_FALSE(header.powerCut);
  const Fault& every = (*faults)[1];
  EXPECT_EQ(every.path, "");
  EXPECT_EQ(every.nth, 1u);
  EXPECT_EQ(every.error, err::kAccessDenied);
  EXPECT_TRUE(every.persistent);
  EXPECT_TRUE((*faults)[2].powerCut);
  // Empty text is not an error: it gives a list with no faults, so the result can be dereferenced.
  EXPECT_TRUE(ParseFaultsFile("", error)->empty());
}

// Each case holds one mistake and the whole message expected. Each message names faults.ini, the
// section as written (the second "[fault A]", not the first "[fault a]"), the key=value at fault,
// and then what would be accepted.
TEST(FaultsFileTest, WhatCannotBeReadIsNamed) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[faults]\ncall=CreateFile\n",
       "faults.ini: [faults] is not a fault (sections are [fault] or [fault <name>])"},
      {"[fault a]\ncall=CreateFile\n[fault A]\ncall=ReadFile\n",
       "faults.ini: [fault A] comes twice (each fault needs a name of its own)"},
      {"[fault]\ncall=CreatFile\n",
       "faults.ini: [fault] call=CreatFile is not a call kind of the machine"},
      {"[fault]\npath=C:\\A\n", "faults.ini: [fault] names no call (call=<kind>)"},
      {"[fault]\ncall=ReadFile\nnth=0\n",
       "faults.ini: [fault] nth=0 is not a valid value (1 for the first matching call)"},
      {"[fault]\ncall=ReadFile\nnth=-1\n",
       "faults.ini: [fault] nth=-1 is not a valid value (1 for the first matching call)"},
      {"[fault]\ncall=ReadFile\nerror=0x20\n",
       "faults.ini: [fault] error=0x20 is not a valid value (a Windows error, decimal)"},
      {"[fault]\ncall=ReadFile\nevery=yes\n",
       "faults.ini: [fault] every=yes is not a valid value (0 or 1)"},
      {"[fault]\ncall=ReadFile\npower_cut=2\n",
       "faults.ini: [fault] power_cut=2 is not a valid value (0 or 1)"},
      {"[fault]\ncall=ReadFile\nonce=1\n",
       "faults.ini: [fault] once=1 is not a key of a fault (call, path, nth, error, every, "
       "power_cut)"},
  };
  // Failure is judged from the empty result alone, and the message is compared in full, so any
  // change of wording in the parser must change these strings too.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFaultsFile(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(FaultsFileTest, EveryProcessThatOpensTheMachineGetsTheFaultsCountedFromThere) {
  TestMachine m;
  m.WriteFile("C:\\A.TXT", "a");
  // The machine is closed before faults.ini is written, so the faults take effect from the next
  // opening.
  m.Close();
  // The path is written in lower case yet still matches C:\A.TXT, and nth=2 picks the second
  // matching CreateFile.
  ASSERT_TRUE(
      WriteHostFileAtomic(m.folder() + "/faults.ini",
                          "[fault open]\ncall=CreateFile\npath=c:\\a.txt\nnth=2\nerror=32\n"));
  // Each pass reopens the machine. If counts carried over from the first pass, the second pass
  // would see no failure; expecting the same three results twice shows that each opening counts
  // from zero.
  for (int process = 0; process < 2; ++process) {
    m.Reopen();
    std::string text;
    // Each read makes one matching open. The first is call 1 and passes, the second is call 2 and
    // fails, and the third passes because the fault is not persistent.
    EXPECT_EQ(ReadWholeFile(m->files(), "C:\\A.TXT", text), err::kSuccess);
    EXPECT_EQ(ReadWholeFile(m->files(), "C:\\A.TXT", text), err::kSharingViolation);
    EXPECT_EQ(ReadWholeFile(m->files(), "C:\\A.TXT", text), err::kSuccess);  // once
  }

  // A misspelt call kind makes the whole opening fail: Open returns null and hands back the
  // parser's message.
  m.Close();
  ASSERT_TRUE(WriteHostFileAtomic(m.folder() + "/faults.ini", "[fault]\ncall=ReadFil\n"));
  std::string error;
  EXPECT_EQ(Machine::Open(m.folder(), error), nullptr);
  EXPECT_EQ(error, "faults.ini: [fault] call=ReadFil is not a call kind of the machine");
}

// A power cut kills the process with SIGKILL at the nth matching call, after one line on stderr,
// so nothing after it runs. The threadsafe death-test style runs the body in a fresh process, so
// the kill does not end the test runner.
TEST(FaultsFileTest, APowerCutEndsTheProcessAtTheNthCallWithNothingMoreDone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The fault fields go in the order call, path, nth, error, persistent, power cut. With nth 2 the
  // first write passes and the second ends the process. The pattern is anchored at both ends, so
  // it proves the fprintf after the cut never ran.
  EXPECT_EXIT(
      {
        TestMachine m;
        m->faults().Add({"WriteFile", "C:\\LOG.TXT", 2, 0, false, true});
        std::unique_ptr<File> file;
        Files& files = m->files();
        files.Open("C:\\LOG.TXT", access::kWrite, share::kNone, Disposition::kCreateAlways,
                   attr::kNormal, file);
        std::uint32_t written = 0;
        file->Write("one", written);
        file->Write("two", written);
        std::fprintf(stderr, "after the power cut\n");
      },
      ::testing::KilledBySignal(SIGKILL), "^machine: power cut at WriteFile C:\\\\LOG.TXT\n$");
}

// User-interface calls fail through faults too, each with its own failure value: -1 from a modal
// dialog, no window from a modeless dialog or a window, and 0 from a message box or a timer.
TEST(FaultsFileTest, UserInterfaceCallsFailToo) {
  TestMachine m;
  Ui& ui = m->ui();
  // For these kinds the path field is matched against the dialog id as text, the caption, or the
  // window class name; an empty one matches any call of the kind.
  m->faults().Add({"DialogBox", "105", 1, err::kNotEnoughMemory, false});
  m->faults().Add({"CreateDialog", "", 1, err::kNotEnoughMemory, false});
  m->faults().Add({"MessageBox", "Tolvane", 1, err::kNotEnoughMemory, false});
  m->faults().Add({"SetTimer", "", 1, err::kNotEnoughMemory, false});
  m->faults().Add({"CreateWindowEx", "static", 1, err::kNotEnoughMemory, false});
  DialogTemplate dialog = tolvane::test::DescriptionTemplate();
  // The id must be 105 for the DialogBox fault's path to match.
  dialog.id = 105;
  EXPECT_EQ(ui.DialogBoxIndirectParam(dialog, HWnd::kNone, &tolvane::test::DescriptionProc, 0), -1);
  EXPECT_EQ(ui.CreateDialogIndirectParam(dialog, HWnd::kNone, &tolvane::test::DescriptionProc, 0),
            HWnd::kNone);
  EXPECT_EQ(ui.MessageBox(HWnd::kNone, "Go on?", "Tolvane", mb::kOkCancel), 0);
  EXPECT_EQ(ui.SetTimer(HWnd::kNone, 0, 1000, nullptr), 0u);
  EXPECT_EQ(ui.CreateWindowEx(0, wc::kStatic, "text", 0, 0, 0, 10, 10, HWnd::kNone, 0, 0),
            HWnd::kNone);
  // Count gives the calls of a kind made so far; each of these four was made once above.
  for (const char* kind : {"DialogBox", "CreateDialog", "MessageBox", "SetTimer"}) {
    EXPECT_EQ(m->faults().Count(kind), 1u) << kind;
  }
  // Each fired once: the calls go through again.
  EXPECT_NE(ui.SetTimer(HWnd::kNone, 0, 1000, nullptr), 0u);
  // Both faults had nth 1 and were not persistent, so they are spent and these second calls
  // succeed.
  const HWnd window = ui.CreateWindowEx(0, wc::kStatic, "text", 0, 0, 0, 10, 10, HWnd::kNone, 0, 0);
  EXPECT_NE(window, HWnd::kNone);
  ui.DestroyWindow(window);
}

}  // namespace
}  // namespace plat::standin
