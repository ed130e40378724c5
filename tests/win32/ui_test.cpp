// The user interface on the system's windows: a dialog made from a template and answered by
// the scripted user, a message box answered or given its cancel path, a thread timer ticking
// through a message loop, and the library's own dialogs (the checkpoint's description, the
// removal's progress, the drive limits, the space monitor's question before a discard, the
// drive selection, the restore's boxes) answered the same way through cfx.dll. Each test runs
// in a process of its own, so that the script it names is the one both copies of the backend
// (the program's and the DLL's) read when they first need a user.
#include <cfx.h>

#include <string>

#include "platform/threads.h"
#include "platform/ui.h"
#include "tests/win32/installed_product.h"

namespace tolvane::win32_test {
namespace {

// The folder is on C:, which the product's setup leaves in place for the whole test.
constexpr std::string_view kScriptFolder = "C:\\tolvane-test";

class UiTest : public InstalledProduct {
 protected:
  /// Gives the process its script: the file TOLVANE_UI_SCRIPT names.
  void Script(std::string_view text) {
    // The result is ignored, so an existing folder is fine.
    machine().files().CreateDirectory(std::string(kScriptFolder));
    const std::string path = std::string(kScriptFolder) + "\\script.txt";
    Write(path, text);
    // The variable has to be set before the first dialog or box, which is when the backend reads
    // it.
    ASSERT_TRUE(SetEnvironmentVariable("TOLVANE_UI_SCRIPT", path));
  }

  /// The transcript, its lines ended by LF.
  std::string UiLog() {
    // ui.log lives under the Windows folder; CRs are dropped so expected parts can be written with
    // "\n" alone.
    std::string windows;
    machine().system().GetWindowsDirectory(windows);
    std::string text = Read(windows + "\\TOLVANE\\log\\ui.log");
    std::string out;
    for (char c : text) {
      if (c != '\r') out += c;
    }
    return out;
  }

  plat::Ui& ui() { return machine().ui(); }

 private:
  // Defined below, after the system call it wraps is declared.
  static bool SetEnvironmentVariable(const char* name, const std::string& value);
};

}  // namespace
}  // namespace tolvane::win32_test

// The system's call, declared here so that the test does not need windows.h.
extern "C" __declspec(dllimport) int __stdcall SetEnvironmentVariableA(const char*, const char*);

namespace tolvane::win32_test {
namespace {

bool UiTest::SetEnvironmentVariable(const char* name, const std::string& value) {
  // The system call returns nonzero on success.
  return SetEnvironmentVariableA(name, value.c_str()) != 0;
}

plat::DialogTemplate ProbeDialog() {
  plat::DialogTemplate t;
  // The ids 900, 1016 and 1002 are the ones the script lines and the log name; the static item
  // shows in the log as id -1.
  t.id = 900;
  t.cx = 200;
  t.cy = 80;
  t.title = "Probe";
  t.items = {
      {plat::wc::kStatic, plat::id::kStatic, "Name:", 7, 7, 60, 8, 0, 0, false},
      {plat::wc::kEdit, 1016, "", 7, 20, 180, 12, plat::ws::kTabStop | plat::es::kAutoHScroll, 0,
       false},
      {plat::wc::kButton, 1002, "Keep", 7, 36, 80, 10, plat::bs::kAutoCheckBox, 0, false},
      {plat::wc::kButton, plat::id::kOk, "OK", 40, 60, 50, 14, plat::bs::kDefPushButton, 0, false},
      {plat::wc::kButton, plat::id::kCancel, "Cancel", 100, 60, 50, 14, 0, 0, false},
  };
  return t;
}

/// What the probe dialog saw when it ended.
struct ProbeRun {
  // The edit's text and the checkbox state, both read when OK or Cancel ends the dialog.
  std::string text;
  std::uint32_t checked = 0;
  // WM_COMMAND messages seen after init, including the checkbox's click.
  int commands = 0;
  int typedCharacters = 0;
  // The edit's own window procedure, saved when it is subclassed so unhandled messages can be
  // passed on.
  plat::WndProc editProc = nullptr;
};
// A global, because the edit subclass has no data slot of its own; each case points it at a fresh
// run before the dialog opens.
ProbeRun* probeRun = nullptr;

// The edit's subclass: counts the characters typed into it, drops digits.
std::intptr_t ProbeEditProc(plat::HWnd edit, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  // Every WM_CHAR is counted before the digit check, so typing "d9e" counts 3 characters, but
  // returning 0 swallows the '9' and only "de" reaches the edit.
  if (message == plat::wm::kChar) {
    ++probeRun->typedCharacters;
    if (wParam >= '0' && wParam <= '9') return 0;
  }
  return ui.CallWindowProc(probeRun->editProc, edit, message, wParam, lParam);
}

std::intptr_t ProbeProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  // The run pointer is stored in the dialog's user slot for later messages, and the edit is
  // subclassed; returning 1 lets the system give the first control focus, which the log shows on
  // the edit.
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    auto* run = reinterpret_cast<ProbeRun*>(lParam);
    run->editProc = reinterpret_cast<plat::WndProc>(
        ui.SetWindowLongPtr(ui.GetDlgItem(dialog, 1016), plat::gwlp::kWndProc,
                            reinterpret_cast<std::intptr_t>(&ProbeEditProc)));
    return 1;
  }
  // Before init, the slot still holds 0, hence the null check below.
  auto* run = reinterpret_cast<ProbeRun*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  if (message == plat::wm::kCommand && run != nullptr) {
    ++run->commands;
    const int id = plat::LoWord(wParam);
    // Text and check state are read before EndDialog, while the controls still exist; other
    // commands, such as the checkbox click, only count.
    if (id == plat::id::kOk || id == plat::id::kCancel) {
      char text[64] = {};
      ui.GetDlgItemText(dialog, 1016, text);
      run->text = text;
      run->checked = ui.IsDlgButtonChecked(dialog, 1002);
      ui.EndDialog(dialog, id);
    }
    return 1;
  }
  return 0;
}

TEST_F(UiTest, ATemplateDialogIsAnsweredByTheScriptThroughItsControls) {
  // One script line per dialog, in order. The first line sets "abc", types "d9e" (the '9' is
  // dropped) and checks the box, giving "abcde" and 1 on OK. The second line cancels a fresh
  // dialog whose edit is empty and whose box is unchecked.
  Script("Probe => set 1016 abc; type 1016 d9e; check 1002; OK\nProbe => Cancel\n");
  struct Case {
    std::intptr_t result;
    std::string text;
    std::uint32_t checked;
  } cases[] = {{plat::id::kOk, "abcde", 1}, {plat::id::kCancel, "", 0}};
  for (const Case& c : cases) {
    // `run` lives on the stack for the whole modal call, so probeRun and the dialog's user slot
    // stay valid until the dialog returns.
    ProbeRun run;
    probeRun = &run;
    EXPECT_EQ(ui().DialogBoxIndirectParam(ProbeDialog(), plat::HWnd::kNone, &ProbeProc,
                                          reinterpret_cast<std::intptr_t>(&run)),
              c.result);
    EXPECT_EQ(run.text, c.text);
    EXPECT_EQ(run.checked, c.checked);
  }
  const std::string log = UiLog();
  for (const char* part :
       {"dialog 900 \"Probe\" opened\n"
        "  static -1 \"Name:\"\n"
        "  edit 1016 \"\" focus\n"
        "  checkbox 1002 \"Keep\" unchecked\n"
        "  button 1 \"OK\" default\n"
        "  button 2 \"Cancel\"\n",
        "  > script line 1: Probe => set 1016 abc; type 1016 d9e; check 1002; OK\n"
        "  > set 1016 \"abc\"\n"
        "  > type 1016 \"d9e\"\n"
        "  > check 1002\n"
        "  > press 1 \"OK\"\n"
        "dialog 900 \"Probe\" ended with 1\n",
        "  edit 1016 \"abcde\"", "  > press 2 \"Cancel\"\ndialog 900 \"Probe\" ended with 2"}) {
    EXPECT_NE(log.find(part), std::string::npos) << part << "\n---\n" << log;
  }
}

TEST_F(UiTest, AMessageBoxIsAnsweredOrGetsItsCancelPath) {
  // The script's single line answers the first box with No (7). The second box finds no line, so
  // it takes its cancel path, and with no Cancel button that is No. The OK-only third box ends
  // with 1, also unscripted.
  Script("Proceed => No\n");
  EXPECT_EQ(ui().MessageBox(plat::HWnd::kNone, "Proceed with it?", "Tolvane",
                            plat::mb::kYesNoCancel | plat::mb::kIconQuestion),
            plat::id::kNo);
  EXPECT_EQ(ui().MessageBox(plat::HWnd::kNone, "Proceed again?", "Tolvane",
                            plat::mb::kYesNo | plat::mb::kIconExclamation),
            plat::id::kNo);  // no Cancel: the cancel path is No
  EXPECT_EQ(ui().MessageBox(plat::HWnd::kNone, "Saved.", "Tolvane", plat::mb::kOk), plat::id::kOk);
  const std::string log = UiLog();
  for (const char* part : {"message box \"Tolvane\" opened (Yes/No/Cancel, question)\n"
                           "  text \"Proceed with it?\"\n"
                           "  button 6 \"&Yes\" default focus\n"
                           "  button 7 \"&No\"\n"
                           "  button 2 \"Cancel\"\n",
                           "  > script line 1: Proceed => No\n  > press 7 \"&No\"\nmessage box "
                           "\"Tolvane\" ended with 7\n",
                           "  ! unscripted: cancel path\n  > press 7 \"&No\"\n"
                           "message box \"Tolvane\" ended with 7 (unscripted)\n",
                           "message box \"Tolvane\" ended with 1 (unscripted)\n"}) {
    EXPECT_NE(log.find(part), std::string::npos) << part << "\n---\n" << log;
  }
}

// A global, because the timer callback receives no user data.
int ticks = 0;
void CountTick(plat::HWnd, std::uint32_t, std::uintptr_t, std::uint32_t) {
  ++ticks;
}

TEST_F(UiTest, AThreadTimerTicksThroughTheMessageLoopUntilKilled) {
  // No window and id 0 make a thread timer that fires every 10 ms; its WM_TIMER messages run
  // CountTick when dispatched.
  const std::uintptr_t timer = ui().SetTimer(plat::HWnd::kNone, 0, 10, &CountTick);
  ASSERT_NE(timer, 0u);
  plat::Msg message;
  // The loop stops at the third tick, or when GetMessage returns anything but 1.
  while (ticks < 3 && ui().GetMessage(message, plat::HWnd::kNone, 0, 0) == 1) {
    ui().TranslateMessage(message);
    ui().DispatchMessage(message);
  }
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(ui().KillTimer(plat::HWnd::kNone, timer));
  // A second kill fails, because the timer is already gone.
  EXPECT_FALSE(ui().KillTimer(plat::HWnd::kNone, timer));
}

/// The library's dialogs, through cfx.dll.
class LibraryDialogTest : public UiTest {
 protected:
  /// For the space monitor's question before it discards: checkpoints 8 and 9 hold 2 MB of data
  /// each on D: (real bytes on the drive's folder), 10 is current, and D:'s checkpoint space limit
  /// of 3 MB is exceeded by about 1 MB, which the discard of the oldest, 8, makes up. Unless
  /// `withTimer`, the library's timer is killed before the limit is set, so that the check runs
  /// once, on this thread, through the export.
  void OverTheSpaceLimitOnD(bool withTimer = false) {
    // Checkpoints 8, 9 and 10 are taken under one hold of the mutex and locks; then 2 << 20 bytes
    // (2,097,152, i.e. 2 MB) are written into each of 8 and 9 on D:.
    Start();
    CFX_GetNewChkptMutex(0xFFFFFFFFu);
    ASSERT_EQ(CFX_LockDrives(CFX_ALL_DRIVES), CFX_OK);
    for (const char* description : {"first", "second", "third"}) {
      ASSERT_EQ(CFX_NewCheckpoint(description, CFX_ALL_DRIVES, 1, 0, 0), CFX_OK);
    }
    CFX_UnlockDrives(CFX_ALL_DRIVES);
    CFX_RelNewChkptMutex();
    for (const char* folder : {"D:\\VNTL\\CPS\\000008", "D:\\VNTL\\CPS\\000009"}) {
      Write(std::string(folder) + "\\DATA.BIN", std::string(2 << 20, 'd'));
    }
    ASSERT_NE(CFX_GetCheckpoints(), nullptr);
    if (!withTimer) CFX_KillTimer();
    ASSERT_EQ(CFX_SetKeepDays(0), 0);  // the checkpoints are minutes old
    ASSERT_EQ(CFX_SetDiscardWarning(1), 0);
    // C: gets no space limit, so D: is the only drive over its limit.
    const CFX_DriveLimits noLimit{0, CFX_LIMIT_UNSET};
    ASSERT_EQ(CFX_SetDriveLimits(2, &noLimit), 0);
    // The limit is in KB: 3 * 1024 is 3 MB against the 4 MB written, and discarding 8 brings the
    // use down to 2 MB.
    const CFX_DriveLimits threeMB{0, 3 * 1024};
    ASSERT_EQ(CFX_SetDriveLimits(3, &threeMB), 0);
  }
};

TEST_F(LibraryDialogTest, TheDescriptionOfANewCheckpointIsTypedInItsDialog) {
  // The first call is answered with OK and returns 1 with the typed text; the second is cancelled,
  // returns 0 and leaves the buffer alone. The buffer's "Proposed" shows as the edit's starting
  // text in the log.
  Script("New Checkpoint => set 1016 Before the update; OK\nNew Checkpoint => Cancel\n");
  Start();
  char buffer[CFX_DESCRIPTION_SIZE] = "Proposed";
  EXPECT_EQ(CFX_GetDescription(buffer), 1);
  EXPECT_STREQ(buffer, "Before the update");
  EXPECT_EQ(CFX_GetDescription(buffer), 0);
  EXPECT_STREQ(buffer, "Before the update");
  const std::string log = UiLog();
  EXPECT_NE(log.find("dialog 105 \"New Checkpoint\" opened\n"
                     "  static -1 \"Checkpoint Description:\"\n"
                     "  edit 1016 \"Proposed\" focus\n"
                     "  button 1 \"OK\" default\n"
                     "  button 2 \"Cancel\"\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  > set 1016 \"Before the update\"\n  > press 1 \"OK\"\n"
                     "dialog 105 \"New Checkpoint\" ended with 1\n"),
            std::string::npos)
      << log;
}

TEST_F(LibraryDialogTest, ARemovalShowsItsProgressUntilItsWorkIsDone) {
  // An empty script: the progress dialog must close by itself when the removal ends, so nothing is
  // unscripted.
  Script("");
  Start();
  CFX_GetNewChkptMutex(0xFFFFFFFFu);
  ASSERT_EQ(CFX_LockDrives(CFX_ALL_DRIVES), CFX_OK);
  ASSERT_EQ(CFX_NewCheckpoint("first", CFX_ALL_DRIVES, 1, 0, 0), CFX_OK);
  ASSERT_EQ(CFX_NewCheckpoint("second", CFX_ALL_DRIVES, 1, 0, 0), CFX_OK);
  CFX_UnlockDrives(CFX_ALL_DRIVES);
  CFX_RelNewChkptMutex();
  CFX_GetDelChkptMutex(0xFFFFFFFFu);
  CheckpointRecord* record = CFX_GetCheckpoints();
  // The walk starts at the head and stops at checkpoint 8, the older of the two.
  for (; record != nullptr && record->number != 8; record = CFX_GetNextCpt(record)) {
  }
  ASSERT_NE(record, nullptr);
  record->flags |= CPTF_DELETE;
  EXPECT_EQ(CFX_QueryDelete(), 0);
  EXPECT_EQ(CFX_Delete(), 0);
  CFX_RelDelChkptMutex();
  EXPECT_FALSE(Exists("C:\\VNTL\\CPS\\000008"));
  const std::string log = UiLog();
  EXPECT_NE(log.find("dialog 109 "), std::string::npos) << log;
  EXPECT_NE(log.find("ended with 0\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("unscripted"), std::string::npos) << log;
}

TEST_F(LibraryDialogTest, TheLimitsDialogStoresTheDaysTheUserSets) {
  // Control 1028 is the days field; the OK stores 5 as the keep days.
  Script("Change Drive Limits => set 1028 5; OK\n");
  Start();
  CFX_ChangeLimits(CFX_ALL_DRIVES, 0xFFFFFFFFu, 0, 0);
  EXPECT_EQ(CFX_GetKeepDays(), 5);
  const std::string log = UiLog();
  EXPECT_NE(log.find("dialog 103 \"Change Drive Limits\" opened\n"
                     "  static -1 \"Select Drive:\"\n"
                     "  combo 1004 2 entries, selected 0 focus\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  > set 1028 \"5\"\n  > press 1 \"OK\"\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace tolvane::win32_test

namespace tolvane::win32_test {
namespace {

TEST_F(LibraryDialogTest, AClickOnADrivesTickBoxChoosesItForMonitoring) {
  // The library is not started here, so TearDown does not terminate it; the click on 1022 chooses
  // D:, and the call returns C: and D:.
  Script("Select Drive => click 1022 (D:) at 8; Next >\n");
  const std::string ini = std::string(kInstallFolder) + "\\setup.ini";
  EXPECT_EQ(CFX_GetInstallDrivesToMonitor(0, 0, ini.c_str()), kMonitored);
  EXPECT_TRUE(Exists("D:\\VNTL\\CPS\\D.DRV"));
  const std::string log = UiLog();
  EXPECT_NE(log.find("dialog 110 \"Select Drive(s) to Monitor\" opened\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("  > click 1022 1 at 8 "), std::string::npos) << log;
  EXPECT_NE(log.find("dialog 110 \"Select Drive(s) to Monitor\" ended with 1\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace tolvane::win32_test

namespace tolvane::win32_test {
namespace {

TEST_F(LibraryDialogTest, ARestoreThatCannotBeginSaysSoInABox) {
  // With no restore prepared, CFX_Restore fails with -1 and shows the error box that the script
  // answers.
  Script("Unable to begin restore => OK\n");
  Start();
  EXPECT_EQ(CFX_Restore(), -1);
  const std::string log = UiLog();
  EXPECT_NE(log.find("message box \"Tolvane Error\" opened (OK"), std::string::npos) << log;
  EXPECT_NE(log.find("  text \"Unable to begin restore.\"\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  > press 1 \"OK\"\nmessage box \"Tolvane Error\" ended with 1\n"),
            std::string::npos)
      << log;
}

TEST_F(LibraryDialogTest, ARestoreTheUserDeclinesWritesNothing) {
  Script("Restore your system => No\n");
  Start();
  // The user says No at the box, so no restore file is written to the install folder.
  CFX_PrepareRestore(0, CFX_ALL_DRIVES, 7, 0);
  EXPECT_FALSE(Exists(std::string(kInstallFolder) + "\\CRESTORE.CMX"));
  const std::string log = UiLog();
  EXPECT_NE(log.find("  > script line 1: Restore your system => No\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("unscripted"), std::string::npos) << log;
}

}  // namespace
}  // namespace tolvane::win32_test

namespace tolvane::win32_test {
namespace {

TEST_F(LibraryDialogTest, TheSpaceMonitorsDiscardTakesTheOldestCheckpointOffTheDrive) {
  Script("Confirm Discard => Discard\n");
  OverTheSpaceLimitOnD();
  // The timer was killed in OverTheSpaceLimitOnD, so this call runs the check once, on this
  // thread; the dialog is answered before it returns.
  CheckSpaceOnDrives();
  EXPECT_TRUE(Exists("D:\\VNTL\\CPS\\000008.XXX\\CPC.HDR"));
  EXPECT_FALSE(Exists("D:\\VNTL\\CPS\\000008"));
  EXPECT_FALSE(Exists("D:\\VNTL\\CPS\\000008.XXX\\DATA.BIN"));
  EXPECT_TRUE(Exists("D:\\VNTL\\CPS\\000009\\DATA.BIN"));
  EXPECT_TRUE(Exists("C:\\VNTL\\CPS\\000008")) << "C: keeps it";
  const std::string log = UiLog();
  EXPECT_NE(log.find("dialog 102 \"Tolvane - Confirm Discard\" opened\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("drive D: has exceeded your Drive Space Limit for that drive."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("will discard the following Checkpoints: 8\""), std::string::npos) << log;
  EXPECT_NE(log.find("  > press 1012 \"Discard\"\ndialog 102 \"Tolvane - Confirm Discard\" ended"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("unscripted"), std::string::npos) << log;
}

TEST_F(LibraryDialogTest, ChangeLimitsAtTheSpaceMonitorsQuestionDiscardsNothing) {
  // Choosing Change Limits opens the limits dialog, whose Cancel ends the check without a discard.
  Script("Confirm Discard => Change Limits\nChange Drive Limits => Cancel\n");
  OverTheSpaceLimitOnD();
  CheckSpaceOnDrives();
  for (const char* folder : {"D:\\VNTL\\CPS\\000008\\DATA.BIN", "D:\\VNTL\\CPS\\000009\\DATA.BIN",
                             "C:\\VNTL\\CPS\\000008"}) {
    EXPECT_TRUE(Exists(folder)) << folder;
  }
  EXPECT_FALSE(Exists("D:\\VNTL\\CPS\\000008.XXX"));
  const std::string log = UiLog();
  EXPECT_NE(log.find("  > press 1011 \"Change Limits\"\n"
                     "dialog 102 \"Tolvane - Confirm Discard\" ended with 1011\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("dialog 103 \"Change Drive Limits\" opened\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("unscripted"), std::string::npos) << log;
}

// The same question asked on the library's timer thread, which runs the check on its own
// ticks (the system's thread timer): the test waits for the discard's end, 30 s at most.
TEST_F(LibraryDialogTest, TheTimersSpaceCheckAsksAndDiscardsOnItsOwnThread) {
  Script("Confirm Discard => Discard\n");
  // The library's timer is kept, so the check and its dialog run on the library's thread while
  // this one polls.
  OverTheSpaceLimitOnD(true);
  const auto discarded = [&] {
    return Exists("D:\\VNTL\\CPS\\000008.XXX\\CPC.HDR") && !Exists("D:\\VNTL\\CPS\\000008") &&
           !Exists("D:\\VNTL\\CPS\\000008.XXX\\DATA.BIN");
  };
  // Polls every 50 ms, up to 600 times; `waited` counts only the sleeps, not the time spent in
  // Exists.
  for (int waited = 0; waited < 30000 && !discarded(); waited += 50) {
    machine().threads().Sleep(50);
  }
  EXPECT_TRUE(discarded());
  EXPECT_TRUE(Exists("D:\\VNTL\\CPS\\000009\\DATA.BIN"));
  const std::string log = UiLog();
  EXPECT_NE(log.find("  > press 1012 \"Discard\"\ndialog 102 \"Tolvane - Confirm Discard\" ended"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("unscripted"), std::string::npos) << log;
}

}  // namespace
}  // namespace tolvane::win32_test
