// The list view control in report style: a header of columns and one row per item, the state
// image of each row at its left edge, clicks told to the parent. Its geometry, in pixels of
// its client area (the whole window: windows have no frame here):
//
//   y 0 to 15          the header
//   y 16 + 16 * k      row top + k, 16 pixels high (top: the first row shown)
//   x 0 to 15          the row's state image, when the list has a state image list
//   columns            side by side from x 0, each as wide as its width
//
// A left button press on a row focuses and selects it (and only it) and tells the parent
// nm::kClick; a double click tells nm::kDblClk; both carry the item and the point. Hit tests
// find the row under a point anywhere across the columns.
//
// Besides the procedure, what the users and the log need of a list view: rows found by text,
// where a row is on the screen, the lines of log/ui.log and of the terminal's picture, and the
// keys of the terminal user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standin/desktop.h"
#include "platform/standin/terminal_keys.h"

namespace plat::standin {

class UserHands;

inline constexpr int kListViewHeaderHeight = 16;
inline constexpr int kListViewRowHeight = 16;
inline constexpr int kListViewStateImageWidth = 16;

std::intptr_t ListViewProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);

/// The rows the list shows at once below its header (at least 1).
int ListViewRowsPerPage(const Window& list);

/// The first row whose text (any column) contains `entry` without regard to case, else the row
/// whose 0-based index `entry` is; nullopt for none.
std::optional<std::size_t> FindListViewRow(const Window& list, std::string_view entry);

/// Where a click on row `row` at `x` falls, in the list's client coordinates: the middle of the
/// row's height. The row must be in sight (scroll it there with lvm::kEnsureVisible first).
Point ListViewRowPoint(const Window& list, std::size_t row, int x);

/// For log/ui.log: what follows "listview <id>" on the control's line (" 4 columns, 2 rows"),
/// and the lines that follow it (each column, then each row).
std::string DescribeListView(const Window& list);
std::string DescribeListViewLines(const Window& list);
/// One row: `row 1 state 2 "(D:)" "977MB"`, with ` selected` when it is selected.
std::string DescribeListViewRow(const Window& list, std::size_t row);

/// For the terminal's picture of the list, `width` columns wide: the header line, and the line
/// of row `row`, the state image as `[ ]` (image 1), `[x]` (image 2), `[-]` (image 3) or `[?]`
/// before the item's text, each column's text aligned in the share of the width its pixels
/// take.
std::string ListViewHeaderLine(const Window& list, int width);
std::string ListViewRowLine(const Window& list, std::size_t row, int width);
/// The row that has the keyboard's focus (the focused item, else the first row); nullopt for
/// an empty list.
std::optional<std::size_t> ListViewFocusRow(const Window& list);

/// A key of the terminal user on a focused list view: Up, Down, PgUp, PgDn, Home and End move
/// the focused and selected row (logged as a pick), Space clicks the focused row's state
/// image. False for any other key, which the box handles as it does elsewhere.
bool ListViewKey(UserHands& hands, HWnd box, const Window& list, const Key& key);

}  // namespace plat::standin
