// Drop-down combo boxes and spin buttons: the user's pick and the dialog's selection, the spin's
// range in either direction, its buddy's text and number, its place on the buddy's edge, the
// scripted user's clicks, the transcript and the picture.
#include <string>

#include "platform/standin/box_picture.h"
#include "platform/standin/spin_button.h"
#include "tests/platform/ui_fixture.h"
#include "tests/support/test_dialogs.h"

namespace plat::standin {
namespace {

using tolvane::test::kSpinButton;
using tolvane::test::kSpinDrives;
using tolvane::test::kSpinEdit;
using tolvane::test::SpinDialogProc;
using tolvane::test::Spinning;
using tolvane::test::SpinTemplate;

TEST_F(UiTest, TheUsersPickTellsTheDialogAndSpinClicksSetTheBuddyWithinTheRange) {
  Script("Spin => spin 1008 3; pick 1004 data; spin 1008 -2; set 1005 480; spin 1008 30; OK\n");
  Spinning heard;
  EXPECT_EQ(ui().DialogBoxIndirectParam(SpinTemplate(), HWnd::kNone, &SpinDialogProc,
                                        reinterpret_cast<std::intptr_t>(&heard)),
            500);
  EXPECT_EQ(heard.drive, "Data (D:)");
  EXPECT_EQ(heard.selectionChanges, 1);
  // Up three from 1500; down two from the 250 the dialog set; up from the pasted 480 to the
  // top of the range, where further clicks move nothing.
  std::vector<int> expected = {1501, 1502, 1503, 249, 248};
  for (int position = 481; position <= 500; ++position) expected.push_back(position);
  EXPECT_EQ(heard.scrolls, expected);
  const std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("dialog 103 \"Spin\" opened\n"
                     "  combo 1004 2 entries, selected 0 focus\n"
                     "    \"System (C:)\"\n"
                     "    \"Data (D:)\"\n"
                     "  edit 1005 \"1500\"\n"
                     "  spin 1008 1500 of 0-2000\n"),
            std::string::npos)
      << log;
  for (const char* line :
       {"  > spin 1008 3\n  ~ edit 1005 \"1501\"\n", "  > pick 1004 1 \"Data (D:)\"\n",
        "  > spin 1008 -2\n", "  > set 1005 \"480\"\n", "  > spin 1008 30\n",
        "  combo 1004 2 entries, selected 1\n", "  spin 1008 500 of 0-500\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
}

TEST_F(UiTest, AScriptThatSpinsWhatIsNoSpinButtonIsTold) {
  Script("Spin => spin 1005 1; spin 1009 1; OK\n");
  Spinning heard;
  EXPECT_EQ(ui().DialogBoxIndirectParam(SpinTemplate(), HWnd::kNone, &SpinDialogProc,
                                        reinterpret_cast<std::intptr_t>(&heard)),
            1500);
  const std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("  ! spin: control 1005 is not a spin button\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  ! spin: no control 1009\n"), std::string::npos) << log;
  std::string error;
  EXPECT_FALSE(ui().scriptedUser().Add("Spin => spin 1008 up", error));
  EXPECT_NE(error.find("spin needs a control id and a number of clicks"), std::string::npos);
}

class SpinButtonTest : public UiTest {
 protected:
  // The spin dialog shown modeless, without procedure: the test sets the spin's state itself.
  HWnd Open(std::uint32_t spinStyle = 0) {
    dialog_ = ui().CreateDialogIndirectParam(SpinTemplate(spinStyle), HWnd::kNone, nullptr, 0);
    EXPECT_NE(dialog_, HWnd::kNone);
    spin_ = ui().GetDlgItem(dialog_, kSpinButton);
    return dialog_;
  }
  std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return ui().SendMessage(spin_, message, wParam, lParam);
  }
  std::string BuddyText() {
    std::array<char, 32> text{};
    ui().GetDlgItemText(dialog_, kSpinEdit, text);
    return text.data();
  }
  ~SpinButtonTest() override {
    if (dialog_ != HWnd::kNone) ui().DestroyWindow(dialog_);
  }

  HWnd dialog_ = HWnd::kNone;
  HWnd spin_ = HWnd::kNone;
};

TEST_F(SpinButtonTest, ClicksMoveTowardTheEndTheyPointAtAndStopOrWrapThere) {
  struct Case {
    std::uint32_t style;
    int lower, upper, start, clicks;
    int position;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 10, 9, 3, 10, "10"},          // stops at the upper end
      {uds::kWrap, 0, 10, 9, 3, 1, "1"},   // 10, then round to 0 and on to 1
      {0, 0, 10, 1, -3, 0, "0"},           // stops at the lower end
      {uds::kWrap, 0, 10, 1, -3, 9, "9"},  // 0, then round to 10 and down to 9
      {0, 100, 0, 50, 2, 48, "48"},        // a range running downwards: up goes toward 0
      {0, -5, 5, -4, -3, -5, "-5"},        // negative numbers
      {0, 0, 5000, 999, 2, 1001, "1001"},  // no separators with kNoThousands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper) + " from " +
                 std::to_string(c.start) + " by " + std::to_string(c.clicks));
    Open(c.style);
    Send(udm::kSetRange32, static_cast<std::uintptr_t>(c.lower), c.upper);
    Send(udm::kSetPos32, 0, c.start);
    EXPECT_EQ(BuddyText(), std::to_string(c.start));
    for (int i = 0; i < (c.clicks < 0 ? -c.clicks : c.clicks); ++i) {
      EXPECT_TRUE(ClickSpin(ui(), spin_, c.clicks > 0));
    }
    EXPECT_EQ(Send(udm::kGetPos32, 0, 0), c.position);
    EXPECT_EQ(BuddyText(), c.text);
    ui().DestroyWindow(dialog_);
    dialog_ = HWnd::kNone;
  }
}

TEST_F(SpinButtonTest, TheBuddyIsTheControlBeforeItsRangeAndPositionAreKeptAndItsNumberIsRead) {
  Open();
  // The spin sits inside the edit's right edge; the edit is narrower by the spin's width.
  Rect edit, spin;
  ui().GetWindowRect(ui().GetDlgItem(dialog_, kSpinEdit), edit);
  ui().GetWindowRect(spin_, spin);
  EXPECT_EQ(Send(udm::kGetBuddy, 0, 0),
            static_cast<std::intptr_t>(ui().GetDlgItem(dialog_, kSpinEdit)));
  EXPECT_EQ(edit.right, spin.left);
  EXPECT_EQ(edit.width() + spin.width(), 100);  // 50 dialog units
  EXPECT_EQ(spin.top, edit.top);
  EXPECT_EQ(spin.height(), edit.height());

  // The 16-bit messages pack the range as (upper, lower); the position stays within it.
  Send(udm::kSetRange, 0, static_cast<std::intptr_t>(MakeLong(20, static_cast<std::uint16_t>(-3))));
  std::int32_t lower = 0, upper = 0;
  Send(udm::kGetRange32, reinterpret_cast<std::uintptr_t>(&lower),
       reinterpret_cast<std::intptr_t>(&upper));
  EXPECT_EQ(lower, -3);
  EXPECT_EQ(upper, 20);
  EXPECT_EQ(Send(udm::kGetRange, 0, 0), static_cast<std::intptr_t>(MakeLong(20, 0xFFFD)));
  Send(udm::kSetPos, 0, 99);
  EXPECT_EQ(BuddyText(), "20");

  // The buddy's number, typed or pasted, is where the next click starts from; text that is no
  // number within the range leaves the position and is reported.
  ui().SetDlgItemText(dialog_, kSpinEdit, "7");
  EXPECT_TRUE(ClickSpin(ui(), spin_, true));
  EXPECT_EQ(BuddyText(), "8");
  for (const char* text : {"abc", "25", ""}) {
    ui().SetDlgItemText(dialog_, kSpinEdit, text);
    std::int32_t failed = 0;
    EXPECT_EQ(Send(udm::kGetPos32, 0, reinterpret_cast<std::intptr_t>(&failed)), 8) << text;
    EXPECT_EQ(failed, 1) << text;
    EXPECT_EQ(HiWord(static_cast<std::uintptr_t>(Send(udm::kGetPos, 0, 0))), 1u) << text;
  }

  // Without kNoThousands the buddy shows separators, and reads them back.
  ui().DestroyWindow(dialog_);
  dialog_ = ui().CreateDialogIndirectParam(
      [] {
        DialogTemplate t = SpinTemplate();
        t.items[2].style &= ~uds::kNoThousands;
        return t;
      }(),
      HWnd::kNone, nullptr, 0);
  spin_ = ui().GetDlgItem(dialog_, kSpinButton);
  Send(udm::kSetRange32, 0, 5000);
  Send(udm::kSetPos32, 0, 1499);
  EXPECT_TRUE(ClickSpin(ui(), spin_, true));
  EXPECT_EQ(BuddyText(), "1,500");
  EXPECT_TRUE(ClickSpin(ui(), spin_, true));
  EXPECT_EQ(BuddyText(), "1,501");

  // A disabled spin takes no clicks.
  ui().EnableWindow(spin_, false);
  EXPECT_FALSE(ClickSpin(ui(), spin_, true));
  EXPECT_EQ(BuddyText(), "1,501");
}

TEST_F(SpinButtonTest, TheComboShowsItsSelectionAsItsTextAndItsListAnswersAsAListBox) {
  Open();
  auto combo = [&](std::uint32_t message, std::uintptr_t wParam, const char* text) {
    return ui().SendDlgItemMessage(dialog_, kSpinDrives, message, wParam,
                                   reinterpret_cast<std::intptr_t>(text));
  };
  auto shown = [&] {
    std::array<char, 32> text{};
    ui().GetDlgItemText(dialog_, kSpinDrives, text);
    return std::string(text.data());
  };
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(combo(cb::kAddString, 0, "Zeta (Z:)"), 0);
  EXPECT_EQ(combo(cb::kAddString, 0, "Alpha (A:)"), 1);  // unsorted: at the end
  EXPECT_EQ(combo(cb::kInsertString, 0, "Mid (M:)"), 0);
  EXPECT_EQ(combo(cb::kGetCount, 0, nullptr), 3);
  EXPECT_EQ(combo(cb::kGetCurSel, 0, nullptr), cb::kErr);
  EXPECT_EQ(combo(cb::kSetCurSel, 2, nullptr), 2);
  EXPECT_EQ(shown(), "Alpha (A:)");
  EXPECT_EQ(combo(cb::kFindStringExact, static_cast<std::uintptr_t>(-1), "zeta (z:)"), 1);
  EXPECT_EQ(combo(cb::kSelectString, static_cast<std::uintptr_t>(-1), "Mid"), 0);
  EXPECT_EQ(shown(), "Mid (M:)");
  EXPECT_EQ(combo(cb::kSelectString, static_cast<std::uintptr_t>(-1), "Nothing"), cb::kErr);
  EXPECT_EQ(shown(), "Mid (M:)");
  EXPECT_EQ(combo(cb::kSetCurSel, 7, nullptr), cb::kErr);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(combo(cb::kGetLbTextLen, 1, nullptr), 9);
  EXPECT_EQ(combo(cb::kGetLbTextLen, 3, nullptr), cb::kErr);
  combo(cb::kSetCurSel, 1, nullptr);
  EXPECT_EQ(combo(cb::kDeleteString, 1, nullptr), 2);
  EXPECT_EQ(shown(), "");
  combo(cb::kResetContent, 0, nullptr);
  EXPECT_EQ(combo(cb::kGetCount, 0, nullptr), 0);

  // A sorted combo box places its entries.
  ui().DestroyWindow(dialog_);
  DialogTemplate sorted = SpinTemplate();
  sorted.items[0].style |= cbs::kSort;
  dialog_ = ui().CreateDialogIndirectParam(sorted, HWnd::kNone, nullptr, 0);
  EXPECT_EQ(combo(cb::kAddString, 0, "Zeta (Z:)"), 0);
  EXPECT_EQ(combo(cb::kAddString, 0, "alpha (A:)"), 0);
  EXPECT_EQ(combo(cb::kAddString, 0, "Mid (M:)"), 1);
}

// The spin's arrows cover the focus mark after the edit, whose field it narrows.
TEST_F(SpinButtonTest, TheComboIsDrawnClosedWithItsSelectionAndTheSpinAsTwoArrows) {
  Open();
  ui().SendDlgItemMessage(dialog_, kSpinDrives, cb::kAddString, 0,
                          reinterpret_cast<std::intptr_t>("System (C:)"));
  ui().SendDlgItemMessage(dialog_, kSpinDrives, cb::kSetCurSel, 0, 0);
  Send(udm::kSetRange32, 0, 2000);
  Send(udm::kSetPos32, 0, 1500);
  ui().SetFocus(ui().GetDlgItem(dialog_, kSpinEdit));
  ui().SendDlgItemMessage(dialog_, kSpinEdit, em::kSetSel, 4, 4);
  Picture picture = DrawBox(CaptureBox(ui(), dialog_));
  EXPECT_EQ(picture.Text(),
            "+- Spin -----------------------+\n"
            "|                              |\n"
            "|  [System (C:)            v]  |\n"
            "|                              |\n"
            "| >[    1500]^v                |\n"
            "|                              |\n"
            "|                              |\n"
            "|           [[ OK ]]           |\n"
            "|                              |\n"
            "|                              |\n"
            "+------------------------------+\n");
  // A right-aligned edit puts the caret after its text at the field's end.
  EXPECT_EQ(picture.cursorRow, 4);
  EXPECT_EQ(picture.cursorColumn, 12);
}

}  // namespace
}  // namespace plat::standin
