// Dialogs drawn as text for the terminal: controls on the grid of their dialog units, with their
// state, the focus and the caret.
#include <string>

#include "platform/standin/box_picture.h"
#include "tests/platform/ui_fixture.h"
#include "tests/support/test_dialogs.h"

namespace plat::standin {
namespace {

using tolvane::test::Item;

// The same description dialog is used as in the UserAnswers and terminal helper code, titled "New
// Checkpoint".
DialogTemplate DescriptionDialog() {
  return tolvane::test::DescriptionTemplate("New Checkpoint", false);
}

// UiTest supplies the Ui. These tests show dialogs without a procedure and compare the text
// pictures drawn from them.
class BoxPictureTest : public UiTest {
 protected:
  // A dialog shown modeless, so that its state can be set and drawn from the test.
  HWnd Open(const DialogTemplate& dialog) {
    // With no dialog procedure, the modeless dialog stays open until DestroyWindow. The test sets
    // every state itself.
    HWnd window = ui().CreateDialogIndirectParam(dialog, HWnd::kNone, nullptr, 0);
    EXPECT_NE(window, HWnd::kNone);
    return window;
  }
  // CaptureBox takes a snapshot of the dialog's controls and state, and DrawBox turns it into
  // lines plus cursor and focus positions.
  Picture Draw(HWnd dialog) { return DrawBox(CaptureBox(ui(), dialog)); }
};

TEST_F(BoxPictureTest, TheDescriptionDialogSitsOnItsGridWithTheFocusedEditAndItsCaret) {
  HWnd dialog = Open(DescriptionDialog());
  HWnd edit = ui().GetDlgItem(dialog, tolvane::test::kDescriptionEdit);
  ui().SetWindowText(edit, "Before the update");
  ui().SetFocus(edit);
  // "Before the update" has 17 characters, so selecting 17..17 puts the caret after the last one.
  ui().SendMessage(edit, em::kSetSel, 17, 17);
  Picture picture = Draw(dialog);
  EXPECT_EQ(picture.Text(),
            "+- New Checkpoint -------------------------------------------------------+\n"
            "|                                                                        |\n"
            "|  Checkpoint Description:                                               |\n"
            "|                                                                        |\n"
            "| >[Before the update                                                 ]< |\n"
            "|                                                                        |\n"
            "|                                                                        |\n"
            "|                                                                        |\n"
            "|                        [[ OK ]]     [ Cancel ]                         |\n"
            "|                                                                        |\n"
            "|                                                                        |\n"
            "+------------------------------------------------------------------------+\n");
  // The cursor is on the caret, after the text; the focus covers the edit and its marks.
  EXPECT_EQ(picture.cursorRow, 4);
  // The edit's text starts at column 4, after "|", a blank, ">" and "[". 4 + 17 puts the cursor at
  // 21.
  EXPECT_EQ(picture.cursorColumn, 21);
  // The focus runs from the ">" at column 2 to the "<" at column 71, which is 70 columns.
  EXPECT_EQ(picture.focusRow, 4);
  EXPECT_EQ(picture.focusColumn, 2);
  EXPECT_EQ(picture.focusWidth, 70);

  // A text longer than the field scrolls to the caret; the focus on the default button; a
  // disabled Cancel.
  ui().SetWindowText(edit,
                     "A description that is much longer than the field of the edit control, 79");
  // A selection past the end puts the caret at the end. The field scrolls to show the tail of the
  // text with one cell left for the caret.
  ui().SendMessage(edit, em::kSetSel, 200, 200);
  ui().SetFocus(ui().GetDlgItem(dialog, id::kOk));
  // A disabled button's label is drawn between dashes, as "-Cancel-".
  ui().EnableWindow(ui().GetDlgItem(dialog, id::kCancel), false);
  picture = Draw(dialog);
  EXPECT_EQ(picture.Text(),
            "+- New Checkpoint -------------------------------------------------------+\n"
            "|                                                                        |\n"
            "|  Checkpoint Description:                                               |\n"
            "|                                                                        |\n"
            "|  [iption that is much longer than the field of the edit control, 79 ]  |\n"
            "|                                                                        |\n"
            "|                                                                        |\n"
            "|                                                                        |\n"
            "|                       >[[ OK ]]<   [ -Cancel- ]                        |\n"
            "|                                                                        |\n"
            "|                                                                        |\n"
            "+------------------------------------------------------------------------+\n");
  // Row -1 means no cursor, because the focused control is a button and has no caret.
  EXPECT_EQ(picture.cursorRow, -1);
  EXPECT_EQ(picture.focusRow, 8);
  // The focus marks take the blank cells on either side of "[[ OK ]]": column 24 to 33, ten
  // columns. The button itself does not move.
  EXPECT_EQ(picture.focusColumn, 24);
  EXPECT_EQ(picture.focusWidth, 10);
  ui().DestroyWindow(dialog);
}

TEST_F(BoxPictureTest, AProgressDialogShowsItsCentredTextAndItsBarWithThePercentage) {
  DialogTemplate removal;
  removal.id = 109;
  removal.title = "Tolvane - Deleting Checkpoints";
  removal.cx = 202;
  removal.cy = 69;
  removal.items = {Item(wc::kProgress, 1020, "", 7, 51, 188, 11),
                   Item(wc::kStatic, 1021, "", 7, 21, 188, 14, ss::kCenter)};
  HWnd dialog = Open(removal);
  ui().SetDlgItemText(dialog, 1021, "Removing Checkpoint 3 from drive C:");
  // The range is 0..200, so position 90 is 45%. That fills 18 of the bar's 40 cells.
  ui().SendDlgItemMessage(dialog, 1020, pbm::kSetRange, 0, MakeLParam(0, 200));
  ui().SendDlgItemMessage(dialog, 1020, pbm::kSetPos, 90, 0);
  EXPECT_EQ(Draw(dialog).Text(),
            "+- Tolvane - Deleting Checkpoints ------------------+\n"
            "|                                                   |\n"
            "|                                                   |\n"
            "|                                                   |\n"
            "|        Removing Checkpoint 3 from drive C:        |\n"
            "|                                                   |\n"
            "|                                                   |\n"
            "|                                                   |\n"
            "|  [##################                      ]  45%  |\n"
            "|                                                   |\n"
            "+---------------------------------------------------+\n");
  // The bar from its start to its end.
  struct Case {
    int position;
    const char* bar;
  };
  // 199 of 200 fills 39 cells and shows 99%, so percentage and cells are truncated, not rounded.
  // Only the end position shows a full bar and 100%.
  const Case cases[] = {
      {0, "|  [                                        ]   0%  |"},
      {199, "|  [####################################### ]  99%  |"},
      {200, "|  [########################################] 100%  |"},
  };
  for (const Case& c : cases) {
    ui().SendDlgItemMessage(dialog, 1020, pbm::kSetPos, static_cast<std::uintptr_t>(c.position), 0);
    EXPECT_EQ(Draw(dialog).lines[8], c.bar) << c.position;
  }
  ui().DestroyWindow(dialog);
}

TEST_F(BoxPictureTest, CheckBoxesGroupsAndAScrolledListShowTheirStateHiddenControlsDoNot) {
  DialogTemplate assorted;
  assorted.title = "Assorted";
  assorted.cx = 200;
  assorted.cy = 100;
  // Items given true as their last argument are hidden and leave no trace in the picture, at rows
  // 60 to 74 here. The group box frames its check boxes with its title in the top edge.
  assorted.items = {
      Item(wc::kButton, 1001, "Options", 4, 4, 92, 40, bs::kGroupBox),
      Item(wc::kButton, 1002, "&Keep it", 10, 14, 80, 10, bs::kAutoCheckBox | ws::kTabStop),
      Item(wc::kButton, 1003, "Ask", 10, 26, 80, 10, bs::kAutoCheckBox | ws::kDisabled),
      Item(wc::kButton, 1004, "Hidden", 10, 60, 80, 14, ws::kTabStop, true),
      Item(wc::kListBox, 1005, "", 104, 4, 92, 40, ws::kBorder | lbs::kNotify | ws::kTabStop),
      Item(wc::kProgress, 1006, "", 10, 64, 80, 10, 0, true),
      Item(wc::kButton, id::kOk, "OK", 75, 80, 50, 14, bs::kDefPushButton | ws::kTabStop),
  };
  // The dialog is 200 units wide and drawn 50 columns inside its frame, four units to a column.
  // Its 100 units of height take 13 rows.
  HWnd dialog = Open(assorted);
  ui().CheckDlgButton(dialog, 1002, bst::kChecked);
  for (const char* entry : {"Entry 1", "Entry 2", "Entry 3", "Entry 4", "Entry 5", "Entry 6"}) {
    ui().SendDlgItemMessage(dialog, 1005, lb::kAddString, 0,
                            reinterpret_cast<std::intptr_t>(entry));
  }
  // Entry 5 is selected and the list has room for three rows, so it scrolls to show Entries 3 to
  // 5. A "*" marks the selection, and "^" and "v" mark entries hidden above and below.
  ui().SendDlgItemMessage(dialog, 1005, lb::kSetCurSel, 4, 0);
  ui().SetFocus(ui().GetDlgItem(dialog, 1005));
  Picture picture = Draw(dialog);
  EXPECT_EQ(picture.Text(),
            "+- Assorted ---------------------------------------+\n"
            "|                                                  |\n"
            "| +- Options -----------+  +---------------------+ |\n"
            "| | [x] Keep it         |  | Entry 3             ^ |\n"
            "| | [ ] -Ask-           |  | Entry 4             | |\n"
            "| |                     | >|*Entry 5             v<|\n"
            "| +---------------------+  +---------------------+ |\n"
            "|                                                  |\n"
            "|                                                  |\n"
            "|                                                  |\n"
            "|                                                  |\n"
            "|                     [[ OK ]]                     |\n"
            "|                                                  |\n"
            "|                                                  |\n"
            "+--------------------------------------------------+\n");
  HWnd list = ui().GetDlgItem(dialog, 1005);
  // listTops records the first shown entry of each list: index 2, Entry 3.
  EXPECT_EQ(picture.listTops.at(list), 2u);

  // The list keeps the scroll position it is given while the selection stays in sight.
  ui().SendDlgItemMessage(dialog, 1005, lb::kSetCurSel, 3, 0);
  DrawOptions options;
  // When the earlier tops are passed back, the list keeps Entry 3 at the top while the new
  // selection, Entry 4, is already in sight.
  options.listTops = picture.listTops;
  picture = DrawBox(CaptureBox(ui(), dialog), options);
  EXPECT_EQ(picture.lines[3], "| | [x] Keep it         |  | Entry 3             ^ |");
  EXPECT_EQ(picture.lines[5], "| |                     |  | Entry 5             v |");
  // Entry 1 is above the view, so the list scrolls to it and its top becomes 0. No "^" is drawn,
  // since nothing lies above.
  ui().SendDlgItemMessage(dialog, 1005, lb::kSetCurSel, 0, 0);
  picture = DrawBox(CaptureBox(ui(), dialog), options);
  EXPECT_EQ(picture.lines[3], "| | [x] Keep it         | >|*Entry 1             |<|");
  EXPECT_EQ(picture.listTops.at(list), 0u);
  ui().DestroyWindow(dialog);
}

TEST_F(BoxPictureTest, TextsAreWrappedAtBlanksAndControlCharactersCannotReachTheTerminal) {
  DialogTemplate note;
  // The escape character in the title is drawn as "?", so the sequence after it is only text.
  note.title = "Note\x1b[2J";
  note.cx = 80;
  note.cy = 40;
  note.items = {Item(wc::kStatic, 1, "", 4, 4, 72, 24),
                Item(wc::kButton, 2, "a&&b", 4, 28, 40, 8, ws::kTabStop)};
  HWnd dialog = Open(note);
  // The static is 72 units wide, or 18 columns. Text breaks at blanks, a tab becomes a blank and
  // the newline starts a row. A word with no blank is cut at 18. Three rows are all the static's
  // height holds.
  ui().SetDlgItemText(dialog, 1, "one two three four five\tsix\nseven_eight_nine_ten_eleven");
  // The doubled ampersand of "a&&b" is drawn as a single "&".
  EXPECT_EQ(Draw(dialog).Text(),
            "+- Note?[2J ---------+\n"
            "|                    |\n"
            "| one two three four |\n"
            "| five six           |\n"
            "| seven_eight_nine_t |\n"
            "| >[ a&b ]<          |\n"
            "+--------------------+\n");
  // A dialog sized far beyond any screen is drawn at a size that can still be drawn.
  ui().MoveWindow(dialog, -1000000000, -1000000000, 2000000000, 2000000000, false);
  // The button is moved out near the int range as well, so the size limit is tested with both
  // window and control coordinates at their extremes.
  ui().MoveWindow(ui().GetDlgItem(dialog, 2), 1000000000, -1000000000, 1000000000, 40, false);
  Picture huge = Draw(dialog);
  // However large the window, the picture is capped at 1002 lines of 1002 characters, frame
  // included.
  EXPECT_EQ(huge.lines.size(), 1002u);
  EXPECT_EQ(huge.lines.front().size(), 1002u);
  ui().DestroyWindow(dialog);
}

}  // namespace
}  // namespace plat::standin
