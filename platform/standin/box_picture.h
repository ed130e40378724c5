// A dialog or message box drawn as text, for a terminal. A dialog is drawn from its template
// and its state: four horizontal dialog units make a column and eight vertical ones a row, so
// a control sits where its rectangle says (its edges rounded to the nearest cell; a control of
// one line, such as a button, a single-line edit or a progress bar, on the row that holds its
// middle); the dialog gets a frame with its title on top.
//
//   +- New Checkpoint -------------------------------------------------------+
//   |                                                                        |
//   |  Checkpoint Description:                                               |
//   |                                                                        |
//   | >[Before the update                                                 ]< |
//   |                                                                        |
//   |                                                                        |
//   |                                                                        |
//   |                        [[ OK ]]     [ Cancel ]                         |
//   |                                                                        |
//   |                                                                        |
//   +------------------------------------------------------------------------+
//
// Controls: static texts wrapped to their rectangle; push buttons `[ OK ]`, the default one
// `[[ OK ]]`, a disabled one with its caption between dashes `[ -OK- ]`; check boxes `[x]`,
// `[ ]` and `[-]` (indeterminate) before the caption, radio buttons `(*)` and `( )`; group
// boxes as a frame; edits `[text]`, scrolled so that the caret shows; list boxes one entry a
// row, the selected one marked `*`, `^` and `v` where entries are hidden above or below;
// progress bars `[#####     ]  50%`; a drop-down combo box as its closed field, its top line,
// with the selected entry `[System (C:)     v]`; spin buttons `^v` (`<>` on their side). A
// right-aligned edit's text ends at the field's end. Hidden controls are not drawn. The control
// with the focus has `>` before it and `<` after it. A message box is laid out from its text and
// buttons: its icon as `(x)`, `(?)`, `(!)` or `(i)`, the text wrapped, the buttons in a row.
//
// Drawing is a pure function of a captured state, so a test can draw a box and compare it with
// the expected picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/standin/desktop.h"

namespace plat::standin {

/// A dialog or message box as it stands: the dialog window, its controls in template order and
/// the control with the focus.
struct BoxState {
  std::shared_ptr<const Window> dialog;
  std::vector<std::shared_ptr<const Window>> controls;
  HWnd focus = HWnd::kNone;
  bool messageBox = false;
  std::uint32_t mbType = 0;  ///< message boxes: mb::k* of the call
};

/// Copies the state of a dialog or message box; the focus is the calling thread's, so call it
/// on the box's own thread. An empty state (no dialog) when the box is gone.
BoxState CaptureBox(Desktop& desktop, HWnd box);

/// A box drawn as text: lines of equal width, one byte a column.
struct Picture {
  std::vector<std::string> lines;
  /// Where the terminal's cursor goes: the caret of a focused edit; -1 when hidden.
  int cursorRow = -1;
  int cursorColumn = -1;
  /// The focused control as drawn (its marks included), for a terminal to highlight; width 0
  /// when nothing has the focus.
  int focusRow = -1;
  int focusColumn = 0;
  int focusWidth = 0;
  /// The first entry shown of each list box, to keep its scroll position in the next picture.
  std::map<HWnd, std::size_t> listTops;
  /// Shown from the top left corner of the screen (a whole screen: a front end's view with
  /// the windows under it) rather than in its middle.
  bool atTop = false;

  /// The lines joined with line ends, for comparisons.
  std::string Text() const;
  friend bool operator==(const Picture&, const Picture&) = default;
};

struct DrawOptions {
  /// Widest picture wanted: message boxes wrap their text to fit (at least 30 columns).
  int maxWidth = 80;
  /// The first entry to show of a list box (from the last picture); kept only while it leaves
  /// the selected entry in sight.
  std::map<HWnd, std::size_t> listTops;
};

/// Draws the box. A state without dialog gives an empty picture.
Picture DrawBox(const BoxState& box, const DrawOptions& options = {});

/// The modeless dialogs open on the desktop (Desktop::ModelessWindows), in the order they were
/// made, each drawn as DrawBox draws it, without focus, with the newest entries of a list
/// without selection in sight (such a window reports line by line). From any thread.
std::vector<Picture> DrawModelessWindows(Desktop& desktop, int maxWidth);

/// What a button window is drawn and used as, from its style.
enum class ButtonShape { kPush, kCheck, kRadio, kGroup };
ButtonShape ShapeOf(const Window& button);

/// How many entries a list box shows at a time (a page, for the keys that move by pages).
int ListRowsShown(const Window& list);

}  // namespace plat::standin
