// The removal progress dialog: how it opens (owner, centre, caption, bar), the work it runs
// under the wait cursor, its bar moved only when the percentage changes, and its transcript.
#include "store/removal_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/machine.h"
#include "resources/dialogs.h"
#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

// Passes every message to the default window procedure, so the owner is a plain top-level window
// that only gives the dialog a parent and a rectangle to centre over.
std::intptr_t OwnerProc(plat::HWnd window, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
  return plat::CurrentMachine().ui().DefWindowProc(window, message, wParam, lParam);
}

// Returns 0 for every message, leaving all handling to the dialog manager; it is used to open a
// second dialog from the removal template just to read its class cursor.
std::intptr_t PlainDialogProc(plat::HWnd, std::uint32_t, std::uintptr_t, std::intptr_t) {
  return 0;
}

// The positions sent to the subclassed bar, in order.
std::vector<std::uintptr_t> gPositions;
// The bar's own procedure, saved by WatchBar; CountingBarProc forwards every message to it, so the
// bar still moves and still answers kGetPos.
plat::WndProc gBarProc = nullptr;

std::intptr_t CountingBarProc(plat::HWnd window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
  // Only kSetPos is recorded, with wParam as the position; kGetPos from BarPosition passes through
  // unrecorded.
  if (message == plat::pbm::kSetPos) gPositions.push_back(wParam);
  return plat::CurrentMachine().ui().CallWindowProc(gBarProc, window, message, wParam, lParam);
}

class RemovalDialogTest : public RemovalTest {
 protected:
  plat::Ui& ui() { return machine->ui(); }

  /// Counts what is sent to the open dialog's bar from now on.
  void WatchBar() {
    // Cleared here so each dialog's record starts empty; gBarProc is replaced each time because
    // every run creates a new bar.
    gPositions.clear();
    // Must be called inside the work, while progressDialog still holds the open dialog.
    const plat::HWnd bar = ui().GetDlgItem(state.store.progressDialog.load(), removal_dialog::kBar);
    gBarProc = reinterpret_cast<plat::WndProc>(ui().SetWindowLongPtr(
        bar, plat::gwlp::kWndProc, reinterpret_cast<std::intptr_t>(&CountingBarProc)));
  }

  // Asks the bar itself, so this is the position the bar holds, not just what was sent to it.
  int BarPosition() {
    return static_cast<int>(ui().SendDlgItemMessage(
        state.store.progressDialog.load(), removal_dialog::kBar, plat::pbm::kGetPos, 0, 0));
  }

  /// Sets the removed-file count and updates the bar.
  void Removed(std::uint32_t count) {
    // Only the count is set here; UpdateRemovalProgress derives the percentage from removedFiles
    // and fileTotal.
    state.store.removal.removedFiles = count;
    UpdateRemovalProgress(state);
  }
};

TEST_F(RemovalDialogTest, OpensCentredOverItsOwnerAndRunsTheWorkUnderTheWaitCursor) {
  // The owner class has no cursor of its own, so any wait cursor seen below comes from the removal
  // code.
  ASSERT_TRUE(ui().RegisterClass(plat::WndClass{"Owner", &OwnerProc, plat::HCursor::kNone, 0}));
  const plat::HWnd owner = ui().CreateWindowEx(0, "Owner", "Front end", plat::ws::kVisible, 100,
                                               100, 300, 200, plat::HWnd::kNone, 0, 0);
  state.frame.ownerWindow = owner;
  const plat::HCursor wait = state.frame.waitCursor.load();
  const plat::HCursor arrow = state.frame.arrowCursor.load();
  // The cursor checks below could not tell anything apart if both handles were the same.
  ASSERT_NE(wait, arrow);

  struct Seen {
    int runs = 0;
    plat::HWnd dialog = plat::HWnd::kNone;
    plat::HWnd parent = plat::HWnd::kNone;
    bool visible = false;
    std::string caption;
    plat::Rect rect;
    plat::HCursor cursor = plat::HCursor::kNone;
    std::intptr_t classCursor = 0;
    RemovalMode mode = RemovalMode::kNone;
    std::string text;
  } seen;
  // Everything is observed inside the work, because the dialog exists only while the work runs.
  RunRemovalDialog(state, RemovalMode::kDelete, [&](LibraryState& s) {
    ++seen.runs;
    seen.dialog = s.store.progressDialog.load();
    seen.parent = ui().GetParent(seen.dialog);
    seen.visible = ui().IsWindowVisible(seen.dialog);
    char caption[100] = {};
    ui().GetWindowText(seen.dialog, caption);
    seen.caption = caption;
    ui().GetWindowRect(seen.dialog, seen.rect);
    seen.cursor = ui().GetCursor();
    seen.classCursor = ui().GetClassLongPtr(seen.dialog, plat::gclp::kHCursor);
    seen.mode = s.store.removal.mode.load();
    ShowRemovalStep(s, RemovalStep::kRemoving, 26, DriveIndex(3));
    char text[100] = {};
    ui().GetDlgItemText(seen.dialog, removal_dialog::kText, text);
    seen.text = text;
  });

  EXPECT_EQ(seen.runs, 1);
  ASSERT_NE(seen.dialog, plat::HWnd::kNone);
  EXPECT_EQ(seen.parent, owner);
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.caption, "Tolvane - Deleting Checkpoints");
  // 202 x 69 dialog units are 404 x 138 pixels, centred over (100, 100) - (400, 300).
  EXPECT_EQ(seen.rect, (plat::Rect{48, 131, 452, 269}));
  EXPECT_EQ(seen.cursor, wait);
  // The dialogs' class cursor is switched as well as the current cursor, and both are checked.
  EXPECT_EQ(seen.classCursor, static_cast<std::intptr_t>(wait));
  EXPECT_EQ(seen.mode, RemovalMode::kDelete);
  EXPECT_EQ(seen.text, "Removing Checkpoint 26 from drive D:");

  // Afterwards: no open dialog, the arrow back as the cursor and as the dialogs' class cursor.
  EXPECT_EQ(state.store.progressDialog.load(), plat::HWnd::kNone);
  EXPECT_FALSE(ui().IsWindow(seen.dialog));
  EXPECT_EQ(ui().GetCursor(), arrow);
  // A second dialog from the same template shares that class, so its class cursor shows whether
  // the arrow was put back.
  const plat::HWnd other =
      ui().CreateDialogIndirectParam(RemovalProgressDialog(), owner, &PlainDialogProc, 0);
  EXPECT_EQ(ui().GetClassLongPtr(other, plat::gclp::kHCursor), static_cast<std::intptr_t>(arrow));
  ui().DestroyWindow(other);
  EXPECT_TRUE(ui().IsWindowEnabled(owner));

  const std::string log = UiLog();
  EXPECT_NE(log.find("dialog 109 \"Tolvane - Deleting Checkpoints\" opened\n"
                     "  progress 1020 0 of 0-100\n"
                     "  static 1021 \"\"\n"
                     "  ~ static 1021 \"Removing Checkpoint 26 from drive D:\"\n"
                     "dialog 109 \"Tolvane - Deleting Checkpoints\" ended with 0\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("unscripted"), std::string::npos);
}

TEST_F(RemovalDialogTest, TheBarMovesOnlyWhenThePercentageChanges) {
  RunRemovalDialog(state, RemovalMode::kDelete, [&](LibraryState& s) {
    WatchBar();
    SetRemovalRange(s);
    s.store.removal.fileTotal = 200;
    // With 200 files: 1 gives 0.5 %, which truncates to 0, the bar's start, so nothing is sent; 2
    // gives 1 %; 199 gives 99 % after truncation; 260 would be 130 % and is held at 100, which was
    // already sent.
    Removed(1);  // 0 %: where the bar already is
    Removed(2);  // 1 %
    Removed(3);  // still 1 %
    EXPECT_EQ(BarPosition(), 1);
    Removed(199);
    Removed(200);
    Removed(260);  // more files than counted: the bar stays at its end
    EXPECT_EQ(BarPosition(), 100);
    s.store.removal.fileTotal = 0;
    // With a total of 0 no percentage is computed and nothing is sent.
    Removed(1);  // no total: nothing to show
  });
  // Exactly one send per change of percentage: 0→1, 1→99 and 99→100.
  EXPECT_EQ(gPositions, (std::vector<std::uintptr_t>{1, 99, 100}));

  // The next dialog starts from an empty bar and shows its own end again.
  RunRemovalDialog(state, RemovalMode::kDiscard, [&](LibraryState& s) {
    WatchBar();
    s.store.removal.fileTotal = 200;
    // 100 is sent again although the last dialog ended at 100, so the last percentage sent starts
    // over with each dialog.
    Removed(200);
  });
  EXPECT_EQ(gPositions, (std::vector<std::uintptr_t>{100}));

  // Without an open dialog nothing is sent anywhere.
  gPositions.clear();
  // progressDialog is kNone here, so the update has no bar to send to.
  Removed(100);
  EXPECT_TRUE(gPositions.empty());
}

TEST_F(RemovalDialogTest, AnotherThreadsRemovalsDoNotTouchTheDialog) {
  // A private message id; the other thread posts it to end the wait loop below.
  constexpr std::uint32_t kDone = plat::wm::kApp + 1;
  RunRemovalDialog(state, RemovalMode::kDiscard, [&](LibraryState& s) {
    WatchBar();
    const plat::HWnd dialog = s.store.progressDialog.load();
    s.store.removal.fileTotal = 10;
    std::unique_ptr<plat::Thread> thread;
    // The other thread updates the count, the step text and the range while the dialog is open;
    // the checks after the join show that none of it reached the dialog.
    ASSERT_EQ(machine->threads().CreateThread(
                  [&] {
                    s.store.removal.removedFiles = 5;
                    UpdateRemovalProgress(s);
                    ShowRemovalStep(s, RemovalStep::kSizing, 1, DriveIndex(2));
                    SetRemovalRange(s);
                    ui().PostMessage(dialog, kDone, 0, 0);
                    return 0u;
                  },
                  "other", thread),
              0u);
    // Waits for the other thread's word, taking any message it might send meanwhile.
    plat::Msg message;
    // Dispatching meanwhile keeps this thread answering anything sent to its windows, so a send
    // from the other thread cannot block it; the loop also stops if GetMessage returns 0 or less.
    while (ui().GetMessage(message, plat::HWnd::kNone, 0, 0) > 0 && message.message != kDone) {
      ui().DispatchMessage(message);
    }
    // Joined before checking, so all of the other thread's calls have finished.
    thread->Wait(plat::kInfinite);
    EXPECT_TRUE(gPositions.empty());
    char text[100] = {};
    ui().GetDlgItemText(dialog, removal_dialog::kText, text);
    EXPECT_STREQ(text, "");
  });
}

TEST_F(RemovalDialogTest, AFailingWorkEndsTheDialogAndIsReportedToTheCaller) {
  // The exception passes out of RunRemovalDialog only after the dialog is ended and the cursor is
  // restored.
  EXPECT_THROW(RunRemovalDialog(state, RemovalMode::kDelete,
                                [](LibraryState&) { throw std::runtime_error("out of memory"); }),
               std::runtime_error);
  EXPECT_EQ(state.store.progressDialog.load(), plat::HWnd::kNone);
  EXPECT_EQ(ui().GetCursor(), state.frame.arrowCursor.load());
  // The dialog ends with 0 here too, the same result as a run that completes.
  EXPECT_NE(UiLog().find("dialog 109 \"Tolvane - Deleting Checkpoints\" ended with 0"),
            std::string::npos);
}

}  // namespace
}  // namespace cfx
