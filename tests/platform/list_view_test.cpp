// The list view and image lists: columns, items with sub-items, states and data values; hit
// tests; image lists cut from a bitmap with a mask colour; clicks of the scripted user at an x
// position, told to the dialog with the cursor position of their message; the rows in
// log/ui.log; and the terminal user's picture of a list and its keys.
#include "platform/list_view.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/standin/box_picture.h"
#include "platform/standin/terminal_user.h"
#include "tests/platform/fake_terminal.h"
#include "tests/platform/ui_fixture.h"
#include "tests/support/test_dialogs.h"

namespace plat::standin {
namespace {

using tolvane::test::Item;

constexpr int kList = 1022;
constexpr ColorRef kRed = Rgb(255, 0, 0);

Ui& TheUi() {
  return CurrentMachine().ui();
}

std::intptr_t ToList(HWnd list, std::uint32_t message, std::uintptr_t wParam, const void* lParam) {
  return TheUi().SendMessage(list, message, wParam, reinterpret_cast<std::intptr_t>(lParam));
}

// Two 16 x 16 images side by side: the first red all over but for a black pixel at its top
// left, the second white with a red pixel at its bottom right.
Bitmap TwoImages() {
  Bitmap bitmap;
  bitmap.width = 32;
  bitmap.height = 16;
  bitmap.palette = {Rgb(0, 0, 0), kRed, Rgb(255, 255, 255)};
  bitmap.pixels.assign(32 * 16, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x)
      bitmap.pixels[static_cast<std::size_t>(y * 32 + x)] = x < 16 ? 1 : 2;
  }
  bitmap.pixels[0] = 0;
  bitmap.pixels[15 * 32 + 31] = 1;
  return bitmap;
}

// A dialog of 200 x 76 units: the list (400 x 120 pixels: a header and 6 rows) and OK.
DialogTemplate ListTemplate() {
  DialogTemplate t;
  t.title = "Drives";
  t.cx = 200;
  t.cy = 90;
  t.items = {
      Item(wc::kListView, kList, "", 0, 0, 200, 60, lvs::kReport | ws::kBorder | ws::kTabStop),
      Item(wc::kButton, id::kOk, "OK", 75, 70, 50, 14, bs::kDefPushButton | ws::kTabStop)};
  return t;
}

// Fills the list: three columns (left 160, right 120, right 120 pixels), the state images of
// TwoImages, and rows "C:" to "J:" with their sizes, state image 1 and their index as data.
void FillList(HWnd list) {
  Ui& ui = TheUi();
  HImageList images = ui.ImageListCreate(16, 16, ilc::kColor8 | ilc::kMask, 4, 4);
  ui.ImageListAddMasked(images, TwoImages(), kRed);
  ui.SendMessage(list, lvm::kSetImageList, lvsil::kState, static_cast<std::intptr_t>(images));
  const std::array<LvColumn, 3> columns = {
      LvColumn{lvcf::kFmt | lvcf::kWidth | lvcf::kText, lvcfmt::kLeft, 160, "Drive", 0},
      LvColumn{lvcf::kFmt | lvcf::kWidth | lvcf::kText, lvcfmt::kRight, 120, "Size", 1},
      LvColumn{lvcf::kFmt | lvcf::kWidth | lvcf::kText, lvcfmt::kRight, 120, "Free", 2}};
  for (std::size_t c = 0; c < columns.size(); ++c) ToList(list, lvm::kInsertColumn, c, &columns[c]);
  for (int row = 0; row < 8; ++row) {
    std::string name = std::string(1, static_cast<char>('C' + row)) + ":";
    LvItem item;
    item.mask = lvif::kText | lvif::kState | lvif::kParam;
    item.item = row;
    item.state = IndexToStateImageMask(1);
    item.stateMask = lvis::kStateImageMask;
    item.text = name.data();
    item.param = 100 + row;
    ToList(list, lvm::kInsertItem, 0, &item);
    for (int sub = 1; sub <= 2; ++sub) {
      std::string text = std::to_string(sub * 100 + row) + "MB";
      LvItem column;
      column.subItem = sub;
      column.text = text.data();
      ToList(list, lvm::kSetItemText, static_cast<std::uintptr_t>(row), &column);
    }
  }
}

// What the dialog heard of a click: the notification, the row it named, and the row and point
// found again from the cursor position of the message that brought it.
struct Heard {
  std::uint32_t code = 0;
  int item = -1;
  int hitItem = -1;
  Point point;
};

// The dialog's procedure; its parameter is a vector of Heard. A click or double-click in the
// first 16 pixels of a row toggles its state image between 1 and 2; OK ends with the number of
// rows whose state image is 2.
std::intptr_t TickProc(HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  Ui& ui = TheUi();
  auto* heard = reinterpret_cast<std::vector<Heard>*>(ui.GetWindowLongPtr(dialog, dwlp::kUser));
  HWnd list = ui.GetDlgItem(dialog, kList);
  switch (message) {
    case wm::kInitDialog:
      ui.SetWindowLongPtr(dialog, dwlp::kUser, lParam);
      FillList(list);
      return 1;
    case wm::kNotify: {
      const auto* notice = reinterpret_cast<const NmItemActivate*>(lParam);
      Heard h;
      h.code = notice->hdr.code;
      h.item = notice->item;
      std::uint32_t position = ui.GetMessagePos();
      LvHitTestInfo hit;
      hit.pt = Point{static_cast<std::int16_t>(LoWord(position)),
                     static_cast<std::int16_t>(HiWord(position))};
      ui.ScreenToClient(list, hit.pt);
      h.hitItem = static_cast<int>(ToList(list, lvm::kHitTest, 0, &hit));
      h.point = hit.pt;
      heard->push_back(h);
      if (h.hitItem >= 0 && hit.pt.x < 16) {
        auto row = static_cast<std::uintptr_t>(h.hitItem);
        std::uint32_t image = StateImageIndex(static_cast<std::uint32_t>(
            ui.SendMessage(list, lvm::kGetItemState, row, lvis::kStateImageMask)));
        LvItem state;
        state.stateMask = lvis::kStateImageMask;
        state.state = IndexToStateImageMask(image == 2 ? 1 : 2);
        ToList(list, lvm::kSetItemState, row, &state);
      }
      return 0;
    }
    case wm::kCommand:
      if (LoWord(wParam) == id::kOk || LoWord(wParam) == id::kCancel) {
        int ticked = 0;
        auto rows = static_cast<int>(ui.SendMessage(list, lvm::kGetItemCount, 0, 0));
        for (int row = 0; row < rows; ++row) {
          std::intptr_t state = ui.SendMessage(
              list, lvm::kGetItemState, static_cast<std::uintptr_t>(row), lvis::kStateImageMask);
          if (StateImageIndex(static_cast<std::uint32_t>(state)) == 2) ++ticked;
        }
        ui.EndDialog(dialog, LoWord(wParam) == id::kOk ? ticked : -1);
      }
      return 1;
  }
  return 0;
}

class ListViewTest : public UiTest {
 protected:
  // The dialog shown modeless and filled, for calls made by the test itself.
  HWnd OpenList() {
    dialog_ = ui().CreateDialogIndirectParam(ListTemplate(), HWnd::kNone, nullptr, 0);
    EXPECT_NE(dialog_, HWnd::kNone);
    HWnd list = ui().GetDlgItem(dialog_, kList);
    FillList(list);
    return list;
  }
  std::string Text(HWnd list, int row, int subItem) {
    std::array<char, 16> buffer{};
    LvItem item;
    item.subItem = subItem;
    item.text = buffer.data();
    item.textMax = static_cast<int>(buffer.size());
    ToList(list, lvm::kGetItemText, static_cast<std::uintptr_t>(row), &item);
    return buffer.data();
  }
  HWnd dialog_ = HWnd::kNone;
};

TEST_F(ListViewTest, AReportListKeepsColumnsItemsSubItemsStatesAndDataValues) {
  HWnd list = OpenList();
  EXPECT_EQ(ui().SendMessage(list, lvm::kGetItemCount, 0, 0), 8);
  EXPECT_EQ(ui().SendMessage(list, lvm::kGetColumnWidth, 1, 0), 120);
  EXPECT_EQ(ui().SendMessage(list, lvm::kGetCountPerPage, 0, 0), 6);
  EXPECT_EQ(Text(list, 1, 0), "D:");
  EXPECT_EQ(Text(list, 1, 2), "201MB");
  LvItem item;
  item.mask = lvif::kParam | lvif::kState;
  item.item = 3;
  item.stateMask = lvis::kStateImageMask;
  ASSERT_EQ(ToList(list, lvm::kGetItem, 0, &item), 1);
  EXPECT_EQ(item.param, 103);
  EXPECT_EQ(StateImageIndex(item.state), 1u);

  // A sub-item without a column, and a row that does not exist, cannot be set; a text too long
  // for the reader's buffer is cut.
  std::string text = "x";
  LvItem bad;
  bad.subItem = 3;
  bad.text = text.data();
  EXPECT_EQ(ToList(list, lvm::kSetItemText, 0, &bad), 0);
  bad.subItem = 1;
  EXPECT_EQ(ToList(list, lvm::kSetItemText, 8, &bad), 0);
  std::array<char, 3> small{};
  LvItem cut;
  cut.text = small.data();
  cut.textMax = 3;
  cut.subItem = 1;
  EXPECT_EQ(ToList(list, lvm::kGetItemText, 0, &cut), 2);
  EXPECT_STREQ(small.data(), "10");

  // Inserted beyond the end, an item goes last; inserted at 0, it goes first.
  std::string name = "Z:";
  LvItem added;
  added.mask = lvif::kText;
  added.item = 50;
  added.text = name.data();
  EXPECT_EQ(ToList(list, lvm::kInsertItem, 0, &added), 8);
  added.item = 0;
  EXPECT_EQ(ToList(list, lvm::kInsertItem, 0, &added), 0);
  EXPECT_EQ(Text(list, 1, 0), "C:");

  // One item focused and selected; item -1 sets the state of all.
  LvItem focus;
  focus.state = focus.stateMask = lvis::kFocused | lvis::kSelected;
  ToList(list, lvm::kSetItemState, 2, &focus);
  ToList(list, lvm::kSetItemState, 4, &focus);
  EXPECT_EQ(
      ui().SendMessage(list, lvm::kGetNextItem, static_cast<std::uintptr_t>(-1), lvni::kFocused),
      4);
  EXPECT_EQ(ui().SendMessage(list, lvm::kGetNextItem, 2, lvni::kSelected), 4);
  focus.state = 0;
  ToList(list, lvm::kSetItemState, static_cast<std::uintptr_t>(-1), &focus);
  EXPECT_EQ(
      ui().SendMessage(list, lvm::kGetNextItem, static_cast<std::uintptr_t>(-1), lvni::kSelected),
      -1);
  EXPECT_EQ(ui().SendMessage(list, lvm::kDeleteItem, 0, 0), 1);
  EXPECT_EQ(ui().SendMessage(list, lvm::kGetItemCount, 0, 0), 9);
}

TEST_F(ListViewTest, AHitTestFindsTheRowItsColumnAndThePartOfTheRow) {
  HWnd list = OpenList();
  struct Case {
    Point point;
    std::uint32_t flags;
    int item;
    int subItem;
  } cases[] = {
      {{8, 24}, lvht::kOnItemStateIcon, 0, 0},   // the first row's state image
      {{15, 40}, lvht::kOnItemStateIcon, 1, 0},  // its last pixel
      {{16, 40}, lvht::kOnItemLabel, 1, 0},      // just right of it
      {{200, 111}, lvht::kOnItemLabel, 5, 1},    // the last row shown, second column
      {{399, 20}, lvht::kOnItemLabel, 0, 2},     // the last pixel of the last column
      {{400, 20}, lvht::kToRight, -1, 0},        // beyond the columns
      {{8, 8}, lvht::kNowhere, -1, 0},           // the header
      {{-1, 24}, lvht::kNowhere, -1, 0},         // left of the list
      {{8, 119}, lvht::kOnItemStateIcon, 6, 0},  // a row half in sight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    LvHitTestInfo hit;
    hit.pt = c.point;
    EXPECT_EQ(ToList(list, lvm::kHitTest, 0, &hit), c.item);
    EXPECT_EQ(hit.flags, c.flags);
    EXPECT_EQ(hit.item, c.item);
    if (c.item >= 0) {
      EXPECT_EQ(hit.subItem, c.subItem);
    }
  }
  // Scrolled to the last row, the rows in sight are 2 to 7; below the last row is nowhere.
  EXPECT_EQ(ui().SendMessage(list, lvm::kEnsureVisible, 7, 0), 1);
  EXPECT_EQ(ui().SendMessage(list, lvm::kGetTopIndex, 0, 0), 2);
  LvHitTestInfo hit;
  hit.pt = Point{8, 24};
  EXPECT_EQ(ToList(list, lvm::kHitTest, 0, &hit), 2);
  ui().SendMessage(list, lvm::kDeleteItem, 7, 0);
  hit.pt = Point{8, 104};
  EXPECT_EQ(ToList(list, lvm::kHitTest, 0, &hit), -1);
  EXPECT_EQ(hit.flags, lvht::kNowhere | lvht::kBelow);
}

TEST_F(ListViewTest, AnImageListCutsItsImagesFromABitmapWithTheMaskColourTransparent) {
  HImageList masked = ui().ImageListCreate(16, 16, ilc::kColor8 | ilc::kMask, 4, 4);
  HImageList plain = ui().ImageListCreate(16, 16, ilc::kColor8, 4, 4);
  ASSERT_NE(masked, HImageList::kNone);
  EXPECT_EQ(ui().ImageListAddMasked(masked, TwoImages(), kRed), 0);
  EXPECT_EQ(ui().ImageListAddMasked(masked, TwoImages(), kRed), 2);  // added after the others
  EXPECT_EQ(ui().ImageListGetImageCount(masked), 4);
  ImageListImage image;
  ASSERT_TRUE(ui().ImageListGetImage(masked, 1, image));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.colours[0], Rgb(255, 255, 255));
  EXPECT_FALSE(image.transparent[0]);
  EXPECT_TRUE(image.transparent[255]);  // the red pixel at the bottom right
  ASSERT_TRUE(ui().ImageListGetImage(masked, 0, image));
  EXPECT_FALSE(image.transparent[0]);  // the black pixel
  EXPECT_TRUE(image.transparent[1]);
  // Without a mask, red is a colour like the others.
  EXPECT_EQ(ui().ImageListAddMasked(plain, TwoImages(), kRed), 0);
  ASSERT_TRUE(ui().ImageListGetImage(plain, 0, image));
  EXPECT_EQ(image.colours[1], kRed);
  EXPECT_FALSE(image.transparent[1]);
  EXPECT_FALSE(ui().ImageListGetImage(plain, 2, image));

  // Bitmaps that hold no whole image or are malformed add nothing.
  Bitmap narrow = TwoImages();
  narrow.width = 8;
  narrow.pixels.resize(8 * 16);
  Bitmap outsidePalette = TwoImages();
  outsidePalette.pixels[40] = 3;
  Bitmap short_ = TwoImages();
  short_.pixels.pop_back();
  for (const Bitmap* bad : {&narrow, &outsidePalette, &short_}) {
    EXPECT_EQ(ui().ImageListAddMasked(plain, *bad, kRed), -1);
  }
  EXPECT_EQ(ui().ImageListGetImageCount(plain), 2);
  EXPECT_EQ(ui().ImageListCreate(0, 16, ilc::kMask, 1, 1), HImageList::kNone);
  EXPECT_EQ(ui().ImageListAddMasked(HImageList{12345}, TwoImages(), kRed), -1);
  EXPECT_TRUE(ui().ImageListDestroy(plain));
  EXPECT_FALSE(ui().ImageListDestroy(plain));

  // A list view destroys its image lists with itself.
  HWnd list = OpenList();
  auto images =
      static_cast<HImageList>(ui().SendMessage(list, lvm::kGetImageList, lvsil::kState, 0));
  EXPECT_EQ(ui().ImageListGetImageCount(images), 2);
  ui().DestroyWindow(dialog_);
  EXPECT_EQ(ui().ImageListGetImageCount(images), 0);
}

TEST_F(ListViewTest, ScriptedClicksReachTheDialogWithTheirPositionAndTheRowsAreLogged) {
  Script(
      "Drives => click 1022 D: at 8; click 1022 E: at 40; click 1022 106MB at 15; "
      "dblclick 1022 E: at 3; click 1022 J:; click 1022 Z: at 8; OK");
  std::vector<Heard> heard;
  EXPECT_EQ(ui().DialogBoxIndirectParam(ListTemplate(), HWnd::kNone, &TickProc,
                                        reinterpret_cast<std::intptr_t>(&heard)),
            3);  // D:, I: and J: ticked; E: clicked beside its box, the double click twice
  struct Expected {
    std::uint32_t code;
    int item;
    Point point;
  } expected[] = {
      // The third click scrolls I: into sight (rows 1 to 6), the fifth J: (rows 2 to 7).
      {nm::kClick, 1, {8, 40}}, {nm::kClick, 2, {40, 56}}, {nm::kClick, 6, {15, 104}},
      {nm::kClick, 2, {3, 40}}, {nm::kDblClk, 2, {3, 40}}, {nm::kClick, 7, {8, 104}},
  };
  ASSERT_EQ(heard.size(), std::size(expected));
  for (std::size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i].code, expected[i].code);
    EXPECT_EQ(heard[i].item, expected[i].item);
    EXPECT_EQ(heard[i].hitItem, expected[i].item);
    EXPECT_EQ(heard[i].point.x, expected[i].point.x);
    EXPECT_EQ(heard[i].point.y, expected[i].point.y);
  }
  const std::string log = ReadLog("ui.log");
  for (const char* line : {
           "  listview 1022 3 columns, 8 rows focus\n"
           "    column 0 \"Drive\" left 160\n"
           "    column 1 \"Size\" right 120\n"
           "    column 2 \"Free\" right 120\n"
           "    row 0 state 1 \"C:\" \"100MB\" \"200MB\"\n",
           "  > click 1022 1 at 8 \"D:\"\n"
           "  ~ listview 1022 row 1 state 2 \"D:\" \"101MB\" \"201MB\" selected\n",
           "  > click 1022 2 at 40 \"E:\"\n  > click 1022 6 at 15 \"I:\"\n",
           "  > dblclick 1022 2 at 3 \"E:\"\n",
           "  > click 1022 7 at 8 \"J:\"\n",
           "  ! click 1022: no row \"Z:\"\n",
           "    row 7 state 2 \"J:\" \"107MB\" \"207MB\" selected\n",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }

  std::string error;
  EXPECT_FALSE(ui().scriptedUser().Add("Drives => click 1022", error));
  EXPECT_NE(error.find("click needs a list's id and a row"), std::string::npos) << error;
}

class ListViewTerminalTest : public ListViewTest {
 protected:
  ListViewTerminalTest()
      : terminal_(std::make_shared<FakeTerminal>(80)),
        user_(std::make_shared<TerminalUser>(ui(), terminal_)) {
    ui().SetUser(user_);
  }
  ~ListViewTerminalTest() override { ui().SetUser(nullptr); }

  std::shared_ptr<FakeTerminal> terminal_;
  std::shared_ptr<TerminalUser> user_;
};

TEST_F(ListViewTerminalTest, TheTerminalUserSeesTheRowsAndTicksThemWithArrowsAndSpace) {
  const Key down{KeyKind::kDown};
  const Key end{KeyKind::kEnd};
  const Key space = CharKey(' ');
  // Down twice comes to D: (the first Down to the first row), End to J:.
  terminal_->Give({down, down, space, end, space, space, space, Key{KeyKind::kEnter}});
  std::vector<Heard> heard;
  EXPECT_EQ(ui().DialogBoxIndirectParam(ListTemplate(), HWnd::kNone, &TickProc,
                                        reinterpret_cast<std::intptr_t>(&heard)),
            2);  // D: once, J: three times
  ASSERT_FALSE(terminal_->pictures.empty());
  // Columns of 160, 120 and 120 pixels share the 50 cells inside the frame as 20, 15 and 15;
  // without a focused row, the focus is on the first.
  const Picture& first = terminal_->pictures.front();
  EXPECT_EQ(first.Text(),
            "+- Drives -----------------------------------------+\n"
            "|+------------------------------------------------+|\n"
            "||Drive                        Size          Free ||\n"
            "||[ ] C:                      100MB         200MB ||\n"
            "||[ ] D:                      101MB         201MB ||\n"
            "||[ ] E:                      102MB         202MB ||\n"
            "||[ ] F:                      103MB         203MB ||\n"
            "||[ ] G:                      104MB         204MB v|\n"
            "|+------------------------------------------------+|\n"
            "|                                                  |\n"
            "|                     [[ OK ]]                     |\n"
            "|                                                  |\n"
            "+--------------------------------------------------+\n")
      << first.Text();
  EXPECT_EQ(first.focusRow, 3);
  bool scrolled = false;
  for (const Picture& picture : terminal_->pictures) {
    const std::string text = picture.Text();
    if (text.find("[x] J:") != std::string::npos && text.find("[x] D:") == std::string::npos &&
        text.find("C:") == std::string::npos) {
      scrolled = true;
    }
  }
  EXPECT_TRUE(scrolled);
  const std::string log = ReadLog("ui.log");
  EXPECT_NE(log.find("  > pick 1022 1 \"D:\"\n  > click 1022 1 at 8 \"D:\"\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("  > pick 1022 7 \"J:\"\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace plat::standin
