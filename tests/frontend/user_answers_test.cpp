// --yes, --no and nobody: how the front end's choice answers the boxes of the machine.
#include "frontend/user_answers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "tests/support/test_dialogs.h"
#include "tests/support/test_machine.h"

namespace tolvane {
namespace {

using plat::id::kCancel;
using plat::id::kNo;
using plat::id::kOk;
using plat::id::kRetry;
using plat::id::kYes;

int Box(std::uint32_t buttons, const char* text = "Go on?") {
  return plat::CurrentMachine().ui().MessageBox(plat::HWnd::kNone, text, "Tolvane", buttons);
}

class UserAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("TOLVANE_UI_SCRIPT"); }
  test::TestMachine machine_;
};

TEST_F(UserAnswersTest, YesAndNoPressTheirButtonsInEveryKindOfBox) {
  struct Case {
    std::uint32_t buttons;
    int yes;
    int no;
  };
  const Case cases[] = {
      {plat::mb::kYesNo, kYes, kNo},       {plat::mb::kYesNoCancel, kYes, kCancel},
      {plat::mb::kOkCancel, kOk, kCancel}, {plat::mb::kRetryCancel, kRetry, kCancel},
      {plat::mb::kOk, kOk, kOk},
  };
  {
    UserAnswers yes(AnswerChoice::kYes);
    yes.Begin();
    EXPECT_EQ(yes.who(), Answerer::kYes);
    for (const Case& c : cases) EXPECT_EQ(Box(c.buttons), c.yes) << c.buttons;
  }
  machine_.Reopen();  // a new process, with a scripted user of its own
  UserAnswers no(AnswerChoice::kNo);
  no.Begin();
  EXPECT_EQ(no.who(), Answerer::kNo);
  // A text that holds "ok" or "cancelled" does not lead the answers astray.
  for (const Case& c : cases)
    EXPECT_EQ(Box(c.buttons, "It took long; cancelled?"), c.no) << c.buttons;
}

/// A dialog whose default button acts ("Discard", as the space monitor's confirmation has it)
/// and that has no Cancel, No or OK: it ends with the id of the button pressed, or with
/// IDCANCEL when it gets Escape.
std::intptr_t ActingDialogProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t) {
  if (message == plat::wm::kInitDialog) return 1;
  if (message == plat::wm::kCommand) {
    plat::CurrentMachine().ui().EndDialog(dialog, static_cast<std::intptr_t>(wParam & 0xFFFF));
    return 1;
  }
  return 0;
}

int ActingDialog() {
  using namespace plat;
  DialogTemplate acting;
  acting.id = 102;
  acting.title = "Confirm Discard";
  acting.cx = 200;
  acting.cy = 60;
  acting.items = {
      test::Item(wc::kStatic, id::kStatic, "Checkpoint 7 is to be discarded.", 7, 7, 180, 8),
      test::Item(wc::kButton, 1012, "&Discard", 40, 40, 50, 14, bs::kDefPushButton | ws::kTabStop),
      test::Item(wc::kButton, 1013, "&Details >>", 100, 40, 50, 14, ws::kTabStop),
  };
  return static_cast<int>(
      CurrentMachine().ui().DialogBoxIndirectParam(acting, HWnd::kNone, &ActingDialogProc, 0));
}

TEST_F(UserAnswersTest, NoNeverPressesAButtonThatActsAndYesPressesTheDefault) {
  {
    UserAnswers no(AnswerChoice::kNo);
    no.Begin();
    EXPECT_EQ(ActingDialog(), kCancel);
    // It took one answer, as any box does: the others are left for the boxes to come.
    EXPECT_EQ(plat::front_end::UnusedScriptLines().size(), UserAnswers::kAnswerRounds - 1u);
    EXPECT_EQ(Box(plat::mb::kYesNo), kNo);
  }
  machine_.Reopen();
  UserAnswers yes(AnswerChoice::kYes);
  yes.Begin();
  EXPECT_EQ(ActingDialog(), 1012);
  EXPECT_EQ(plat::front_end::UnusedScriptLines().size(), UserAnswers::kAnswerRounds - 1u);
}

TEST_F(UserAnswersTest, ABoxThatKeepsComingBackGetsItsCancelPathInTheEnd) {
  UserAnswers yes(AnswerChoice::kYes);
  yes.Begin();
  for (int i = 0; i < UserAnswers::kAnswerRounds; ++i)
    ASSERT_EQ(Box(plat::mb::kRetryCancel), kRetry);
  EXPECT_EQ(Box(plat::mb::kRetryCancel), kCancel);
}

TEST_F(UserAnswersTest, WithNobodyABoxIsCancelledAndNoticed) {
  UserAnswers nobody(AnswerChoice::kAsk);
  nobody.Begin();
  if (nobody.who() == Answerer::kTerminal) GTEST_SKIP() << "run at a terminal";
  ASSERT_EQ(nobody.who(), Answerer::kNobody);
  EXPECT_FALSE(nobody.CanAsk());
  EXPECT_FALSE(nobody.NobodyCouldAnswer());
  EXPECT_EQ(Box(plat::mb::kRetryCancel), kCancel);
  EXPECT_TRUE(nobody.NobodyCouldAnswer());
}

TEST_F(UserAnswersTest, AScriptAnswersFirst) {
  ::setenv("TOLVANE_UI_SCRIPT", "/dev/null", 1);
  UserAnswers yes(AnswerChoice::kYes);
  yes.Begin();
  ::unsetenv("TOLVANE_UI_SCRIPT");
  EXPECT_EQ(yes.who(), Answerer::kScript);
  EXPECT_TRUE(yes.CanAsk());
  EXPECT_EQ(Box(plat::mb::kYesNo), kYes);  // the --yes lines come after the script's
}

}  // namespace
}  // namespace tolvane
