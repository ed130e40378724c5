#include "platform/standin/box_picture.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/standin/list_view.h"

namespace plat::standin {

namespace {

// A text cell is 8 by 16 pixels: four horizontal dialog units, eight vertical ones.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// Message boxes: margins and the narrowest text worth wrapping to.
constexpr int kMargin = 2;
constexpr int kNarrowestText = 10;
// Floor for options.maxWidth in DrawMessageBox, the frame's two edge columns included.
constexpr int kNarrowestPicture = 30;

// A window moved or sized far off still gives a picture of reasonable size.
constexpr int kLargestCells = 1000;

// a / b rounded to the nearest integer, halves up (b > 0), kept within kLargestCells.
int RoundDiv(std::int64_t a, int b) {
  // Adding b before dividing by 2b turns floor division into round-half-up: a = 12, b = 8 gives 32
  // / 16 = 2 (1.5 up), and a = -12 gives -16 / 16 = -1 (-1.5 up).
  std::int64_t twice = 2 * a + b;
  std::int64_t q = twice / (2 * b);
  // C++ division truncates toward zero, so an inexact negative quotient is moved down one to make
  // it a floor: a = -13, b = 8 gives twice = -18, -18 / 16 = -1, then -2 (-1.625 rounds to -2).
  if (twice % (2 * b) != 0 && twice < 0) --q;
  return static_cast<int>(std::clamp<std::int64_t>(q, -kLargestCells, kLargestCells));
}

// Texts as a terminal can show them: a tab is a blank, other control characters a '?'.
std::string Clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Carriage returns are dropped and line feeds kept, so CRLF text becomes plain lines that Wrap
    // splits; DEL becomes '?' like the other control characters.
    if (c == '\r') continue;
    if (c == '\t') {
      out += ' ';
    } else if (c != '\n' && (u < 0x20 || u == 0x7F)) {
      out += '?';
    } else {
      out += c;
    }
  }
  return out;
}

// Drops each '&' and keeps the character after it, so "&File" is "File" and "&&" is "&"; a lone
// '&' at the very end is kept.
std::string WithoutMnemonic(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" is one '&'
    out += caption[i];
  }
  return out;
}

// Splits at line ends and wraps each line at blanks to `width` columns; a word longer than
// the width is cut.
std::vector<std::string> Wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  // A width below 1 is treated as 1, so the loop always shortens the paragraph.
  auto w = static_cast<std::size_t>(std::max(width, 1));
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (paragraph.size() > w) {
      // rfind from index w also finds a blank just past the w-th column: "hello world" at width 5
      // breaks at index 5 into "hello" and "world", the blank itself dropped.
      std::size_t blank = paragraph.rfind(' ', w);
      // With no blank, or only one at the start, the line is cut hard at w characters.
      if (blank == std::string_view::npos || blank == 0) {
        lines.emplace_back(paragraph.substr(0, w));
        paragraph.remove_prefix(w);
      } else {
        lines.emplace_back(paragraph.substr(0, blank));
        paragraph.remove_prefix(blank + 1);
      }
    }
    // The remainder is always pushed, even empty, so an empty text gives one empty line and blank
    // lines in the text survive as empty lines.
    lines.emplace_back(paragraph);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

int Length(const std::string& text) {
  return static_cast<int>(text.size());
}

std::string Repeat(char c, int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), c);
}

// Where a control is drawn, in cells of the dialog's client area.
struct Cells {
  int row = 0;
  int column = 0;
  int rows = 1;
  int columns = 1;
};

// The client area being drawn, with the picture's extras.
class Canvas {
 public:
  // Every line starts as `columns` blanks, which Blank() tests to decide where focus marks may go.
  Canvas(int rows, int columns)
      : rows_(rows),
        columns_(columns),
        lines_(static_cast<std::size_t>(rows), Repeat(' ', columns)) {}

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  /// Writes text at a cell, clipped to the canvas and to `limit` columns.
  void Put(int row, int column, std::string_view text, int limit = 1 << 20) {
    if (row < 0 || row >= rows_) return;
    std::string& line = lines_[static_cast<std::size_t>(row)];
    for (int i = 0; i < static_cast<int>(text.size()) && i < limit; ++i) {
      int at = column + i;
      if (at >= 0 && at < columns_)
        line[static_cast<std::size_t>(at)] = text[static_cast<std::size_t>(i)];
    }
  }
  bool Blank(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_ &&
           lines_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == ' ';
  }
  /// Marks the focused control drawn at (row, column) over `width` cells: '>' before it and
  /// '<' after it where those cells are blank.
  void MarkFocus(int row, int column, int width) {
    // The recorded focus span grows to cover the marks actually drawn, so the picture's focus
    // columns include '>' and '<'.
    focusRow = row;
    focusColumn = column;
    focusWidth = width;
    if (Blank(row, column - 1)) {
      Put(row, column - 1, ">");
      --focusColumn;
      ++focusWidth;
    }
    if (Blank(row, column + width)) {
      Put(row, column + width, "<");
      ++focusWidth;
    }
  }
  /// A frame of '+', '-' and '|' along the cells, with a caption in its top edge.
  void Frame(const Cells& at, std::string_view caption) {
    // A frame needs at least two rows and two columns for its corners; anything smaller is not
    // drawn.
    if (at.rows < 2 || at.columns < 2) return;
    std::string top = "+" + Repeat('-', at.columns - 2) + "+";
    if (!caption.empty() && at.columns > 4) {
      std::string label = " " + std::string(caption) + " ";
      // The label starts at index 2 and is cut to columns - 3, so the right corner survives: 10
      // columns and "Options" give "+- Option+".
      label = label.substr(0, static_cast<std::size_t>(at.columns - 3));
      top.replace(2, label.size(), label);
    }
    Put(at.row, at.column, top);
    for (int r = 1; r < at.rows - 1; ++r) {
      Put(at.row + r, at.column, "|");
      Put(at.row + r, at.column + at.columns - 1, "|");
    }
    Put(at.row + at.rows - 1, at.column, "+" + Repeat('-', at.columns - 2) + "+");
  }

  /// The picture: the canvas inside a frame with the title; positions move by the frame.
  Picture Framed(std::string_view title) {
    Picture picture;
    std::string top = "+" + Repeat('-', columns_) + "+";
    if (!title.empty() && columns_ > 2) {
      std::string label = "- " + std::string(title) + " ";
      label = label.substr(0, static_cast<std::size_t>(columns_));
      top.replace(1, label.size(), label);
    }
    picture.lines.push_back(top);
    for (const std::string& line : lines_) picture.lines.push_back("|" + line + "|");
    picture.lines.push_back("+" + Repeat('-', columns_) + "+");
    // Positions move one row down and one column right, past the frame's top line and left edge.
    if (cursorRow >= 0) {
      picture.cursorRow = cursorRow + 1;
      picture.cursorColumn = cursorColumn + 1;
    }
    if (focusWidth > 0) {
      picture.focusRow = focusRow + 1;
      picture.focusColumn = focusColumn + 1;
      picture.focusWidth = focusWidth;
    }
    // listTops is moved out, so Framed is the last call made on a canvas.
    picture.listTops = std::move(listTops);
    return picture;
  }

  int cursorRow = -1;
  int cursorColumn = -1;
  int focusRow = -1;
  int focusColumn = 0;
  int focusWidth = 0;
  std::map<HWnd, std::size_t> listTops;

 private:
  int rows_;
  int columns_;
  std::vector<std::string> lines_;
};

bool Visible(const Window& w) {
  return (w.style & ws::kVisible) != 0;
}
bool Disabled(const Window& w) {
  return (w.style & ws::kDisabled) != 0;
}

// A push button as drawn: `[ OK ]`, `[[ OK ]]` for the default one, `[ -OK- ]` disabled; the
// caption is cut to fit `room` columns when it must.
std::string PushButton(const Window& button, int room) {
  // The default look is chosen by the button's exact type bits, not by the dialog's default-button
  // setting.
  bool isDefault = (button.style & bs::kTypeMask) == bs::kDefPushButton;
  std::string open = isDefault ? "[[ " : "[ ";
  std::string close = isDefault ? " ]]" : " ]";
  std::string caption = Clean(WithoutMnemonic(button.text));
  if (Disabled(button)) caption = "-" + caption + "-";
  // When room is narrower than the brackets, fits is negative and the caption is emptied, but the
  // brackets are still returned, so the result can be wider than room.
  int fits = room - Length(open) - Length(close);
  if (fits < Length(caption)) caption.resize(static_cast<std::size_t>(std::max(fits, 0)));
  return open + caption + close;
}

// Controls that hold one line of text whatever their height.
bool SingleLine(const Window& control) {
  // Kinds returning false (static, list, combo, list view, group box, multiline edit) are laid out
  // over every row their rectangle covers.
  switch (control.kind) {
    case WindowKind::kButton:
      return ShapeOf(control) != ButtonShape::kGroup;
    case WindowKind::kEdit:
      return !(control.style & es::kMultiline);
    case WindowKind::kProgress:
    case WindowKind::kSpin:
      return true;
    default:
      return false;
  }
}

Cells CellsOf(const Window& control) {
  const Rect& r = control.rect;
  Cells cells;
  // Left and right edges round separately: left 12 and right 92 give column 2 (1.5 up) and right
  // edge 12, so 10 columns.
  cells.column = RoundDiv(r.left, kCellWidth);
  cells.columns = std::max(1, RoundDiv(r.right, kCellWidth) - cells.column);
  if (control.kind == WindowKind::kComboBox) {
    // Its rectangle holds the dropped list too; the closed field is its top line.
    cells.row = RoundDiv(r.top, kCellHeight);
  } else if (SingleLine(control)) {
    // The row that holds the middle of the control.
    std::int64_t middle = (std::int64_t{r.top} + r.bottom) / 2;
    // The row is the middle less half a cell, rounded: top 20 and bottom 34 give middle 27, 19
    // after the shift, row 1; a middle above the dialog gives row -1, which Put ignores.
    cells.row = middle >= 0 ? RoundDiv(middle - kCellHeight / 2, kCellHeight) : -1;
  } else {
    cells.row = RoundDiv(r.top, kCellHeight);
    cells.rows = std::max(1, RoundDiv(r.bottom, kCellHeight) - cells.row);
  }
  return cells;
}

void DrawStatic(Canvas& canvas, const Window& control, const Cells& at) {
  std::vector<std::string> lines = Wrap(Clean(WithoutMnemonic(control.text)), at.columns);
  int offset = 0;
  // Vertical centring applies only when the wrapped lines are fewer than the rows; otherwise the
  // text starts at the top and is cut at the last row.
  if ((control.style & ss::kCenterImage) && static_cast<int>(lines.size()) < at.rows) {
    offset = (at.rows - static_cast<int>(lines.size())) / 2;
  }
  // The masked bits must equal kCenter or kRight exactly for an indent; any other combination is
  // drawn left-aligned.
  std::uint32_t align = control.style & (ss::kCenter | ss::kRight);
  for (int i = 0; i < static_cast<int>(lines.size()) && offset + i < at.rows; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    int indent = 0;
    if (align == ss::kCenter) indent = std::max(0, (at.columns - Length(line)) / 2);
    if (align == ss::kRight) indent = std::max(0, at.columns - Length(line));
    canvas.Put(at.row + offset + i, at.column + indent, line, at.columns - indent);
  }
}

void DrawButton(Canvas& canvas, const Window& control, const Cells& at, bool focused) {
  ButtonShape shape = ShapeOf(control);
  if (shape == ButtonShape::kGroup) {
    canvas.Frame(at, Clean(WithoutMnemonic(control.text)));
    return;
  }
  std::string content;
  int column = at.column;
  if (shape == ButtonShape::kPush) {
    content = PushButton(control, at.columns);
    // A push button is centred within the columns of its rectangle.
    column += std::max(0, (at.columns - Length(content)) / 2);
  } else {
    std::string mark = shape == ButtonShape::kRadio
                           ? (control.check == bst::kChecked ? "(*)" : "( )")
                           : (control.check == bst::kChecked         ? "[x]"
                              : control.check == bst::kIndeterminate ? "[-]"
                                                                     : "[ ]");
    std::string caption = Clean(WithoutMnemonic(control.text));
    if (Disabled(control)) caption = "-" + caption + "-";
    content = mark + " " + caption;
    // Check boxes and radio buttons are left-aligned and cut at the rectangle's width.
    if (Length(content) > at.columns) content.resize(static_cast<std::size_t>(at.columns));
  }
  canvas.Put(at.row, column, content, at.columns);
  if (focused) canvas.MarkFocus(at.row, column, Length(content));
}

void DrawEdit(Canvas& canvas, const Window& control, const Cells& at, bool focused) {
  std::string text = Clean(control.text);
  if (control.style & es::kMultiline) {
    std::vector<std::string> lines = Wrap(text, at.columns);
    for (int i = 0; i < static_cast<int>(lines.size()) && i < at.rows; ++i) {
      canvas.Put(at.row + i, at.column, lines[static_cast<std::size_t>(i)], at.columns);
    }
    if (focused) canvas.MarkFocus(at.row, at.column, at.columns);
    return;
  }
  // Two columns go to the brackets; at least one cell always remains for text.
  int field = std::max(at.columns - 2, 1);
  int caret = static_cast<int>(std::min(control.selEnd, text.size()));
  // Scrolled so that the caret has a cell in the field, at its end when the text is longer.
  int first = caret >= field ? caret - field + 1 : 0;
  std::string shown = text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(field));
  // A right-aligned edit's text that fits ends at the field's end.
  int indent = (control.style & es::kRight) ? field - Length(shown) : 0;
  shown = Repeat(' ', indent) + shown + Repeat(' ', field - indent - Length(shown));
  canvas.Put(at.row, at.column, "[" + shown + "]");
  if (focused) {
    canvas.cursorRow = at.row;
    // The +1 steps past '['; with indent 0, caret 10 and first 3, the cursor lands 8 columns in,
    // just before ']'.
    canvas.cursorColumn = at.column + 1 + indent + caret - first;
    canvas.MarkFocus(at.row, at.column, field + 2);
  }
}

// A border is drawn only when it leaves at least one inside cell each way.
bool ListFramed(const Window& list, const Cells& at) {
  return (list.style & ws::kBorder) && at.rows >= 3 && at.columns >= 3;
}

void DrawList(Canvas& canvas, const Window& control, const Cells& at, bool focused,
              const DrawOptions& options) {
  Cells inside = at;
  bool framed = ListFramed(control, at);
  if (framed) {
    canvas.Frame(at, {});
    inside = Cells{at.row + 1, at.column + 1, at.rows - 2, at.columns - 2};
  }
  std::size_t count = control.items.size();
  auto rows = static_cast<std::size_t>(inside.rows);
  std::size_t top = 0;
  // The top entry starts from the caller's wish, then moves just far enough to show the selection,
  // then is clamped to the last full page: 10 items, 4 rows and a wish of 9 give 6; 3 items in 4
  // rows give 0.
  if (auto wanted = options.listTops.find(control.handle); wanted != options.listTops.end()) {
    top = wanted->second;
  }
  if (control.curSel >= 0) {
    auto selected = static_cast<std::size_t>(control.curSel);
    if (selected < top) top = selected;
    if (selected >= top + rows) top = selected - rows + 1;
  }
  top = std::min(top, count > rows ? count - rows : 0);
  // The top actually used goes back into the picture's listTops.
  canvas.listTops[control.handle] = top;
  // Lists with selection get a leading column that holds '*' on the selected entry.
  bool marks = !(control.style & lbs::kNoSel);
  int focusRow = inside.row;
  for (std::size_t i = 0; i < rows && top + i < count; ++i) {
    std::size_t index = top + i;
    bool selected = control.curSel >= 0 && index == static_cast<std::size_t>(control.curSel);
    std::string line = Clean(control.items[index]);
    if (marks) line = (selected ? "*" : " ") + line;
    int row = inside.row + static_cast<int>(i);
    canvas.Put(row, inside.column, line, inside.columns);
    if (selected) focusRow = row;
  }
  // Where entries are hidden: '^' above, 'v' below, in the last column.
  int edge = framed ? at.column + at.columns - 1 : inside.column + inside.columns - 1;
  if (top > 0) canvas.Put(inside.row, edge, "^");
  if (top + rows < count) canvas.Put(inside.row + inside.rows - 1, edge, "v");
  // The focus row is the selected entry's row, or the first inside row when it is not shown.
  if (focused) canvas.MarkFocus(focusRow, at.column, at.columns);
}

// A drop-down combo box: its selected entry in a field with the drop-down mark,
// `[System (C:)     v]`.
void DrawCombo(Canvas& canvas, const Window& control, const Cells& at, bool focused) {
  // Four columns go to "[", " v" and "]"; the rest is for the selected text.
  int room = std::max(at.columns - 4, 0);
  std::string shown = Clean(control.text).substr(0, static_cast<std::size_t>(room));
  std::string content = "[" + shown + Repeat(' ', room - Length(shown)) + " v]";
  // Below four columns the field is cut from the right, losing the drop-down mark first.
  if (Length(content) > at.columns) content.resize(static_cast<std::size_t>(at.columns));
  canvas.Put(at.row, at.column, content);
  if (focused) canvas.MarkFocus(at.row, at.column, Length(content));
}

// A spin button's two arrows: `^v`, or `<>` when it lies on its side.
void DrawSpin(Canvas& canvas, const Window& control, const Cells& at) {
  canvas.Put(at.row, at.column, (control.style & uds::kHorz) ? "<>" : "^v", at.columns);
}

// A list view: its header, then as many rows as fit, the focused one kept in sight.
void DrawListView(Canvas& canvas, const Window& control, const Cells& at, bool focused) {
  Cells inside = at;
  bool framed = ListFramed(control, at);
  if (framed) {
    canvas.Frame(at, {});
    inside = Cells{at.row + 1, at.column + 1, at.rows - 2, at.columns - 2};
  }
  if (inside.rows < 1) return;
  canvas.Put(inside.row, inside.column, ListViewHeaderLine(control, inside.columns),
             inside.columns);
  std::size_t count = control.listView.items.size();
  // The first inside row holds the header, so one row fewer is left for items.
  auto rows = static_cast<std::size_t>(inside.rows - 1);
  // The starting top comes from the control's own state, not from DrawOptions as in DrawList.
  std::size_t top = control.listView.top;
  std::optional<std::size_t> focus = ListViewFocusRow(control);
  if (focus && *focus < top) top = *focus;
  if (focus && rows > 0 && *focus >= top + rows) top = *focus - rows + 1;
  top = std::min(top, count > rows ? count - rows : 0);
  int focusRow = inside.row;
  for (std::size_t i = 0; i < rows && top + i < count; ++i) {
    int row = inside.row + 1 + static_cast<int>(i);
    canvas.Put(row, inside.column, ListViewRowLine(control, top + i, inside.columns),
               inside.columns);
    if (focus && top + i == *focus) focusRow = row;
  }
  int edge = framed ? at.column + at.columns - 1 : inside.column + inside.columns - 1;
  if (top > 0 && rows > 0) canvas.Put(inside.row + 1, edge, "^");
  if (top + rows < count) canvas.Put(inside.row + inside.rows - 1, edge, "v");
  if (focused) canvas.MarkFocus(focusRow, at.column, at.columns);
}

void DrawProgress(Canvas& canvas, const Window& control, const Cells& at) {
  int span = control.rangeMax - control.rangeMin;
  // Example: range 0 to 200 at position 50 gives 25; an empty range gives 0, and values outside
  // the range clamp to 0 or 100.
  int percent = span == 0 ? 0 : (control.pos - control.rangeMin) * 100 / span;
  percent = std::clamp(percent, 0, 100);
  char figure[8];
  std::snprintf(figure, sizeof figure, "%3d%%", percent);
  std::string bar;
  // Seven columns go to "[", "] " and the four-character figure: 20 columns leave 13 cells, 25
  // percent fills 3 with '#'; under 8 columns only the figure shows.
  if (at.columns >= 8) {
    int cells = at.columns - 7;
    int filled = cells * percent / 100;
    bar = "[" + Repeat('#', filled) + Repeat(' ', cells - filled) + "] ";
  }
  canvas.Put(at.row, at.column, bar + figure, at.columns);
}

Picture DrawDialog(const BoxState& box, const DrawOptions& options) {
  const Window& dialog = *box.dialog;
  const Rect& r = dialog.rect;
  // The canvas has the dialog rectangle's size in cells, at least 1 by 1; controls outside it are
  // clipped by Put.
  Canvas canvas(std::max(1, RoundDiv(std::int64_t{r.bottom} - r.top, kCellHeight)),
                std::max(1, RoundDiv(std::int64_t{r.right} - r.left, kCellWidth)));
  // Controls are drawn in child order, so a later control overwrites the cells of an earlier one
  // it overlaps.
  for (const auto& control : box.controls) {
    if (!Visible(*control)) continue;
    Cells at = CellsOf(*control);
    bool focused = control->handle == box.focus;
    switch (control->kind) {
      case WindowKind::kStatic:
        DrawStatic(canvas, *control, at);
        break;
      case WindowKind::kButton:
        DrawButton(canvas, *control, at, focused);
        break;
      case WindowKind::kEdit:
        DrawEdit(canvas, *control, at, focused);
        break;
      case WindowKind::kListBox:
        DrawList(canvas, *control, at, focused, options);
        break;
      case WindowKind::kProgress:
        DrawProgress(canvas, *control, at);
        break;
      case WindowKind::kComboBox:
        DrawCombo(canvas, *control, at, focused);
        break;
      case WindowKind::kSpin:
        DrawSpin(canvas, *control, at);
        break;
      case WindowKind::kListView:
        DrawListView(canvas, *control, at, focused);
        break;
      default:
        break;  // a window of a class the desktop does not draw
    }
  }
  return canvas.Framed(Clean(dialog.text));
}

std::string IconMark(std::uint32_t type) {
  // Only the icon bits count; a type with none of the four icons gets no mark and no icon column.
  switch (type & mb::kIconMask) {
    case mb::kIconStop:
      return "(x)";
    case mb::kIconQuestion:
      return "(?)";
    case mb::kIconExclamation:
      return "(!)";
    case mb::kIconInformation:
      return "(i)";
  }
  return "";
}

Picture DrawMessageBox(const BoxState& box, const DrawOptions& options) {
  std::string text;
  std::vector<const Window*> buttons;
  for (const auto& control : box.controls) {
    // The text comes from the first static control whose cleaned text is not empty; every visible
    // button joins the row in child order.
    if (control->kind == WindowKind::kStatic && text.empty()) text = Clean(control->text);
    if (control->kind == WindowKind::kButton && Visible(*control)) buttons.push_back(control.get());
  }
  std::string title = Clean(box.dialog->text);
  std::string icon = IconMark(box.mbType);
  // The icon takes its mark plus two blank columns before the text.
  int iconWidth = icon.empty() ? 0 : Length(icon) + 2;

  // The buttons' row: each button in a slot with room for the focus marks on either side.
  std::vector<std::string> contents;
  int buttonsWidth = 0;
  for (const Window* button : buttons) {
    contents.push_back(PushButton(*button, 1 << 20));
    // Each button reserves a cell for each focus mark, plus one gap cell after the first: "[ OK ]"
    // and "[ Cancel ]" take 8 + 13 = 21.
    buttonsWidth += Length(contents.back()) + 2 + (contents.size() > 1 ? 1 : 0);
  }

  // The inside width is maxWidth, at least kNarrowestPicture, less the frame's two edges.
  int widest = std::max(options.maxWidth, kNarrowestPicture) - 2;
  int room = std::max(widest - 2 * kMargin - iconWidth, kNarrowestText);
  int longest = 0;
  // The text block is as wide as its longest unwrapped line, but no wider than room; only then is
  // it wrapped.
  for (const std::string& line : Wrap(text, 1 << 20)) longest = std::max(longest, Length(line));
  int textWidth = std::min(longest, room);
  std::vector<std::string> lines = Wrap(text, std::max(textWidth, 1));
  // The box is as wide as the widest of the text block with margins, the button row with margins,
  // and the title with its frame decoration.
  int columns = std::max(
      {2 * kMargin + iconWidth + textWidth, buttonsWidth + 2 * kMargin, Length(title) + 4});
  // Rows: a blank top row, the text lines, a blank row, the buttons and a blank bottom row.
  int rows = 1 + static_cast<int>(lines.size()) + 1 + 1 + 1;

  Canvas canvas(rows, columns);
  if (!icon.empty()) canvas.Put(1, kMargin, icon);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    canvas.Put(1 + static_cast<int>(i), kMargin + iconWidth, lines[i]);
  }
  int buttonRow = rows - 2;
  // The +1 skips the first button's left mark slot: 30 columns and a 21-column row put the first
  // button at column 5.
  int column = (columns - buttonsWidth) / 2 + 1;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    canvas.Put(buttonRow, column, contents[i]);
    if (buttons[i]->handle == box.focus) {
      canvas.MarkFocus(buttonRow, column, Length(contents[i]));
    }
    // Three columns lie between buttons: the right mark slot, the gap and the next left mark slot.
    column += Length(contents[i]) + 3;
  }
  return canvas.Framed(title);
}

}  // namespace

std::string Picture::Text() const {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Any other type, default push buttons included, is drawn as a push button.
ButtonShape ShapeOf(const Window& button) {
  switch (button.style & bs::kTypeMask) {
    case bs::kCheckBox:
    case bs::kAutoCheckBox:
    case bs::k3State:
    case bs::kAuto3State:
      return ButtonShape::kCheck;
    case bs::kRadioButton:
    case bs::kAutoRadioButton:
      return ButtonShape::kRadio;
    case bs::kGroupBox:
      return ButtonShape::kGroup;
  }
  return ButtonShape::kPush;
}

int ListRowsShown(const Window& list) {
  Cells at = CellsOf(list);
  // The count matches the inside rows that DrawList fills for the same rectangle.
  return ListFramed(list, at) ? at.rows - 2 : at.rows;
}

BoxState CaptureBox(Desktop& desktop, HWnd box) {
  BoxState state;
  state.dialog = desktop.Snapshot(box);
  // A window that cannot be snapshotted gives a state without a dialog, which DrawBox turns into
  // an empty picture.
  if (!state.dialog) return state;
  state.controls = desktop.Children(box);
  HWnd focus = desktop.GetFocus();
  for (const auto& control : state.controls) {
    // The focus is kept only when it is one of the box's own controls, so focus elsewhere draws no
    // marks or cursor.
    if (control->handle == focus) state.focus = focus;
  }
  if (std::shared_ptr<Box> record = desktop.BoxOf(box)) {
    state.messageBox = record->messageBox;
    state.mbType = record->mbType;
  }
  return state;
}

Picture DrawBox(const BoxState& box, const DrawOptions& options) {
  if (!box.dialog) return Picture{};
  return box.messageBox ? DrawMessageBox(box, options) : DrawDialog(box, options);
}

std::vector<Picture> DrawModelessWindows(Desktop& desktop, int maxWidth) {
  std::vector<Picture> pictures;
  for (HWnd window : desktop.ModelessWindows()) {
    BoxState state = CaptureBox(desktop, window);
    if (!state.dialog) continue;  // gone meanwhile
    // Modeless windows are drawn with no focus, so no marks or cursor appear.
    state.focus = HWnd::kNone;
    DrawOptions options;
    options.maxWidth = maxWidth;
    for (const auto& control : state.controls) {
      if (control->kind == WindowKind::kListBox && (control->style & lbs::kNoSel)) {
        // Asking for a top equal to the item count makes DrawList clamp to the last page, so lists
        // without selection show their newest entries.
        options.listTops[control->handle] = control->items.size();  // the last page
      }
    }
    pictures.push_back(DrawBox(state, options));
  }
  return pictures;
}

}  // namespace plat::standin
