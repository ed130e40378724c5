#include "platform/standin/list_view.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/list_view.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/ui_transcript.h"
#include "platform/standin/user_hands.h"

namespace plat::standin {

namespace {

// What `get` reads of the list's data, or `value` when there is no such window.
template <typename T, typename Get>
T ReadList(Desktop& desktop, HWnd list, T value, Get get) {
  // The caller's default is returned as passed when WithWindow does not run the callback; the
  // callback gets the whole ListViewData so any field can be read.
  desktop.WithWindow(list, [&](Window& w) { value = get(w.listView); });
  return value;
}

// The sign test comes first, so that -1 is refused before the cast would turn it into a huge
// unsigned index.
bool ValidItem(const ListViewData& data, std::intptr_t item) {
  return item >= 0 && static_cast<std::size_t>(item) < data.items.size();
}

// A sub-item exists for the item's own text and for every column after the first.
bool ValidSubItem(const ListViewData& data, int subItem) {
  // With no columns only sub-item 0 is valid.
  return subItem == 0 || (subItem > 0 && static_cast<std::size_t>(subItem) < data.columns.size());
}

std::string TextOf(const ListViewItem& item, std::size_t subItem) {
  // An item's texts may be shorter than its columns (InsertItem makes just one), so a missing text
  // reads as empty.
  return subItem < item.texts.size() ? item.texts[subItem] : std::string();
}

void SetText(ListViewItem& item, std::size_t subItem, const char* text) {
  // Writing sub-item 3 to an item that has one text grows it to four; texts 1 and 2 stay empty. A
  // null text is stored as empty.
  if (item.texts.size() <= subItem) item.texts.resize(subItem + 1);
  item.texts[subItem] = text == nullptr ? "" : text;
}

// Copies at most max - 1 characters and a terminator; the characters copied.
int CopyText(const std::string& text, char* buffer, int max) {
  // For example "hello" with max 4 writes "hel" and a terminator and returns 3; max 1 writes only
  // the terminator and returns 0.
  if (buffer == nullptr || max <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(max - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Sets the bits of `stateMask` to those of `state`; only one item keeps the focus.
void ApplyState(ListViewData& data, std::size_t index, std::uint32_t state,
                std::uint32_t stateMask) {
  ListViewItem& item = data.items[index];
  // For example state 0110, mask 0011 and new bits 0001 give (0110 & ~0011) | 0001 = 0101; bits
  // outside the mask keep their value.
  item.state = (item.state & ~stateMask) | (state & stateMask);
  // The other items lose the focus only when this call sets it; clearing this item's focus leaves
  // the others as they are.
  if ((stateMask & lvis::kFocused) && (state & lvis::kFocused)) {
    for (std::size_t i = 0; i < data.items.size(); ++i) {
      if (i != index) data.items[i].state &= ~lvis::kFocused;
    }
  }
}

// A change of a row that shows (its texts or its state image) in the log while the box is
// open: `+` for a row added, `~` for a row changed.
void LogRow(Desktop& desktop, HWnd list, char mark, std::size_t row) {
  std::shared_ptr<Box> box = desktop.BoxOf(list);
  // Nothing is logged before the box opens or after it closes.
  if (!box || !box->opened || box->closed) return;
  auto window = desktop.Snapshot(list);
  // The row is read from a snapshot taken after the change, and it is checked again because the
  // window may be gone.
  if (!window || row >= window->listView.items.size()) return;
  desktop.Log(std::string("  ") + mark + " listview " + std::to_string(window->id) + " " +
              DescribeListViewRow(*window, row));
}

// What a row shows: its texts and its state image.
std::pair<std::vector<std::string>, std::uint32_t> Shown(const ListViewItem& item) {
  // Comparing this pair before and after a change keeps changes of param, image or state bits
  // outside the state image out of the log.
  return {item.texts, StateImageIndex(item.state)};
}

// ---- Messages ----

std::intptr_t InsertColumn(Desktop& desktop, HWnd list, std::intptr_t at, const LvColumn* column) {
  // The column's index is returned, or -1 for a null column, a negative index or no such window.
  if (column == nullptr || at < 0) return -1;
  std::intptr_t placed = -1;
  desktop.WithWindow(list, [&](Window& w) {
    ListViewData& data = w.listView;
    ListViewColumn added;
    // Only the justify bits of the format are kept, a negative width becomes 0, and a null text
    // leaves the default.
    if (column->mask & lvcf::kFmt) added.format = column->format & lvcfmt::kJustifyMask;
    if (column->mask & lvcf::kWidth) added.width = std::max(column->width, 0);
    if ((column->mask & lvcf::kText) && column->text != nullptr) added.text = column->text;
    // An index past the end appends: `at` 10 with 2 columns places the column at 2.
    placed = std::min(at, static_cast<std::intptr_t>(data.columns.size()));
    data.columns.insert(data.columns.begin() + placed, added);
  });
  return placed;
}

std::intptr_t InsertItem(Desktop& desktop, HWnd list, const LvItem* item) {
  // An insert makes only the row; sub-item texts come later through SetItem.
  if (item == nullptr || item->item < 0 || item->subItem != 0) return -1;
  std::intptr_t placed = -1;
  desktop.WithWindow(list, [&](Window& w) {
    ListViewData& data = w.listView;
    // The index is clamped to the count: item 99 into 3 rows lands at 3.
    placed = std::min(static_cast<std::intptr_t>(item->item),
                      static_cast<std::intptr_t>(data.items.size()));
    ListViewItem added;
    // Every new row gets its own text slot, even without lvif::kText.
    added.texts.resize(1);
    if (item->mask & lvif::kText) SetText(added, 0, item->text);
    if (item->mask & lvif::kParam) added.param = item->param;
    if (item->mask & lvif::kImage) added.image = item->image;
    data.items.insert(data.items.begin() + placed, added);
    // The state is applied after the insert, so ApplyState can take the focus from the rows
    // already there.
    if (item->mask & lvif::kState) {
      ApplyState(data, static_cast<std::size_t>(placed), item->state, item->stateMask);
    }
  });
  // The row is logged after WithWindow returns, at the index it really got.
  if (placed >= 0) LogRow(desktop, list, '+', static_cast<std::size_t>(placed));
  return placed;
}

// lvm::kSetItem and lvm::kSetItemText: the fields of the mask; false for no such item or
// sub-item (nothing changes then).
bool SetItem(Desktop& desktop, HWnd list, std::intptr_t index, const LvItem& item) {
  bool done = false;
  bool changed = false;
  desktop.WithWindow(list, [&](Window& w) {
    ListViewData& data = w.listView;
    if (!ValidItem(data, index) || !ValidSubItem(data, item.subItem)) return;
    // A sub-item other than 0 takes only text; any other bit in the mask refuses the whole call.
    if (item.subItem != 0 && (item.mask & ~lvif::kText)) return;
    auto row = static_cast<std::size_t>(index);
    // Taken before any field changes, so a `~` line is written only when the row shows something
    // different.
    auto before = Shown(data.items[row]);
    if (item.mask & lvif::kText) {
      SetText(data.items[row], static_cast<std::size_t>(item.subItem), item.text);
    }
    if (item.mask & lvif::kParam) data.items[row].param = item.param;
    if (item.mask & lvif::kImage) data.items[row].image = item.image;
    if (item.mask & lvif::kState) ApplyState(data, row, item.state, item.stateMask);
    changed = Shown(data.items[row]) != before;
    done = true;
  });
  if (changed) LogRow(desktop, list, '~', static_cast<std::size_t>(index));
  return done;
}

bool GetItem(Desktop& desktop, HWnd list, LvItem* item) {
  if (item == nullptr) return false;
  bool done = false;
  desktop.WithWindow(list, [&](Window& w) {
    const ListViewData& data = w.listView;
    // On a bad item or sub-item false is returned and `*item` is left as it was.
    if (!ValidItem(data, item->item) || !ValidSubItem(data, item->subItem)) return;
    const ListViewItem& found = data.items[static_cast<std::size_t>(item->item)];
    if (item->mask & lvif::kText) {
      CopyText(TextOf(found, static_cast<std::size_t>(item->subItem)), item->text, item->textMax);
    }
    // Only the states the caller asked for in stateMask are returned.
    if (item->mask & lvif::kState) item->state = found.state & item->stateMask;
    if (item->mask & lvif::kParam) item->param = found.param;
    if (item->mask & lvif::kImage) item->image = found.image;
    done = true;
  });
  return done;
}

// lvm::kSetItemState: item -1 sets the state of every item.
bool SetItemState(Desktop& desktop, HWnd list, std::intptr_t index, const LvItem* item) {
  // The rows whose state image changed are gathered inside WithWindow and logged after it returns.
  if (item == nullptr) return false;
  std::vector<std::size_t> changed;
  bool done = false;
  desktop.WithWindow(list, [&](Window& w) {
    ListViewData& data = w.listView;
    // Index -1 succeeds even on an empty list.
    if (index != -1 && !ValidItem(data, index)) return;
    for (std::size_t i = 0; i < data.items.size(); ++i) {
      if (index != -1 && i != static_cast<std::size_t>(index)) continue;
      std::uint32_t before = StateImageIndex(data.items[i].state);
      // With -1 and the focus bit set, each call takes the focus from every other row, so only the
      // last row keeps it.
      ApplyState(data, i, item->state, item->stateMask);
      if (StateImageIndex(data.items[i].state) != before) changed.push_back(i);
    }
    done = true;
  });
  for (std::size_t row : changed) LogRow(desktop, list, '~', row);
  return done;
}

// lvm::kGetNextItem: the first item after `start` (-1: from the first) with every state of
// `flags`; -1 when there is none.
std::intptr_t NextItem(const ListViewData& data, std::intptr_t start, std::uint32_t flags) {
  // The lvni flags are turned into lvis bits. With neither flag `wanted` is 0 and every item
  // matches, so start 2 with 5 items gives 3.
  std::uint32_t wanted = 0;
  if (flags & lvni::kFocused) wanted |= lvis::kFocused;
  if (flags & lvni::kSelected) wanted |= lvis::kSelected;
  // Start -1 searches from item 0; a start at or past the last item gives -1.
  for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start) + 1; i < data.items.size();
       ++i) {
    if ((data.items[i].state & wanted) == wanted) return static_cast<std::intptr_t>(i);
  }
  return -1;
}

int RowsPerPage(const Rect& rect) {
  // At least one row, even when the rect is no taller than the header.
  return std::max(1, (rect.height() - kListViewHeaderHeight) / kListViewRowHeight);
}

void EnsureVisible(ListViewData& data, const Rect& rect, std::size_t row) {
  auto page = static_cast<std::size_t>(RowsPerPage(rect));
  // The list scrolls as little as it can. With a page of 5, top 0 and row 7, top becomes 3, so
  // rows 3 to 7 show; a row above the top becomes the top.
  if (row < data.top) data.top = row;
  if (row >= data.top + page) data.top = row - page + 1;
}

// Where the point lies: the row under it (-1: none), its column and the part of the row.
LvHitTestInfo HitTest(const Window& list, Point pt) {
  const ListViewData& data = list.listView;
  LvHitTestInfo info;
  info.pt = pt;
  info.flags = lvht::kNowhere;
  int total = 0;
  for (const ListViewColumn& column : data.columns) total += column.width;
  // Points in the header, left of the client area or below its bottom hit nowhere.
  if (pt.y < kListViewHeaderHeight || pt.x < 0 || pt.y >= list.rect.height()) return info;
  std::size_t row =
      data.top + static_cast<std::size_t>((pt.y - kListViewHeaderHeight) / kListViewRowHeight);
  if (row >= data.items.size()) {
    info.flags = lvht::kNowhere | lvht::kBelow;
    return info;
  }
  // Right of the last column there is no item, only kToRight.
  if (pt.x >= total) {
    info.flags = lvht::kToRight;
    return info;
  }
  info.item = static_cast<int>(row);
  int left = 0;
  // Because `pt.x` is less than the total width, some column always contains it.
  for (std::size_t c = 0; c < data.columns.size(); ++c) {
    if (pt.x < left + data.columns[c].width) {
      info.subItem = static_cast<int>(c);
      break;
    }
    left += data.columns[c].width;
  }
  // At the row's left edge its state image, then its icon, then its label.
  int edge = 0;
  if (data.stateImages != HImageList::kNone) {
    edge += kListViewStateImageWidth;
    if (pt.x < edge) {
      info.flags = lvht::kOnItemStateIcon;
      return info;
    }
  }
  // The icon takes the next band of the same width, measured from x 0 whatever the column; past it
  // lies the label.
  if (data.smallImages != HImageList::kNone && pt.x < edge + kListViewStateImageWidth) {
    info.flags = lvht::kOnItemIcon;
    return info;
  }
  info.flags = lvht::kOnItemLabel;
  return info;
}

// A press of the left button at a point of the list (client coordinates): the list takes the
// focus, the row under it becomes the focused and only selected one, and the parent hears
// `code` with the row and the point.
void Pressed(Desktop& desktop, HWnd list, std::intptr_t lParam, std::uint32_t code) {
  // The low word of lParam is x and the high word is y, read as signed 16 bits so that points left
  // of or above the client area come out negative.
  Point at{static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(lParam))),
           static_cast<std::int16_t>(HiWord(static_cast<std::uintptr_t>(lParam)))};
  // The list takes the focus even when the press misses every row.
  desktop.SetFocus(list);
  LvHitTestInfo hit;
  HWnd parent = HWnd::kNone;
  std::intptr_t id = 0;
  desktop.WithWindow(list, [&](Window& w) {
    hit = HitTest(w, at);
    // Only a child list notifies its parent. The parent and id are copied out for use after
    // WithWindow returns.
    if (w.style & ws::kChild) parent = w.parent;
    id = w.id;
    // A press off the rows changes no state, but the parent still hears of it with the item
    // HitTest gave.
    if (hit.item < 0) return;
    for (std::size_t i = 0; i < w.listView.items.size(); ++i) {
      bool mine = i == static_cast<std::size_t>(hit.item);
      // The hit row is set focused and selected. Every other row has its selection cleared, and
      // ApplyState takes away its focus.
      ApplyState(w.listView, i, mine ? lvis::kFocused | lvis::kSelected : 0,
                 mine ? lvis::kFocused | lvis::kSelected : lvis::kSelected);
    }
  });
  if (parent == HWnd::kNone) return;
  NmItemActivate notice;
  notice.hdr = NmHdr{list, static_cast<std::uintptr_t>(id), code};
  notice.item = hit.item;
  notice.subItem = hit.subItem;
  notice.action = at;
  desktop.SendMessage(parent, wm::kNotify, static_cast<std::uintptr_t>(id),
                      reinterpret_cast<std::intptr_t>(&notice));
}

// A list view goes with its image lists unless it shares them.
void Destroyed(Desktop& desktop, HWnd list) {
  // The lists are gathered under WithWindow and destroyed after it returns.
  std::vector<HImageList> owned;
  desktop.WithWindow(list, [&](Window& w) {
    // With lvs::kShareImageLists the list keeps all three image lists alive.
    if (w.style & lvs::kShareImageLists) return;
    for (HImageList images :
         {w.listView.normalImages, w.listView.smallImages, w.listView.stateImages}) {
      if (images != HImageList::kNone) owned.push_back(images);
    }
  });
  for (HImageList images : owned) desktop.ImageListDestroy(images);
}

HImageList* ImageListOf(ListViewData& data, std::uintptr_t which) {
  // An unknown `which` gives null, so setting or getting it does nothing and returns kNone.
  switch (static_cast<int>(which)) {
    case lvsil::kNormal:
      return &data.normalImages;
    case lvsil::kSmall:
      return &data.smallImages;
    case lvsil::kState:
      return &data.stateImages;
  }
  return nullptr;
}

// ---- The terminal's picture ----

// The cell where each column starts in a picture `width` columns wide, and where the last one
// ends: the columns' pixels scaled to the width the list is drawn in.
std::vector<int> ColumnEdges(const Window& list, int width) {
  const ListViewData& data = list.listView;
  std::vector<int> edges{0};
  // The width is at least 1 pixel, so a list with no width does not divide by zero; the products
  // are 64-bit so they cannot overflow.
  const std::int64_t pixels = std::max(list.rect.width(), 1);
  std::int64_t sum = 0;
  for (const ListViewColumn& column : data.columns) {
    sum += column.width;
    // The edges are rounded to the nearest cell and clamped to the picture. For example a
    // 200-pixel list, 40 cells and columns of 50 and 150 pixels give (50*40+100)/200 = 10 and
    // (200*40+100)/200 = 40, so the edges are {0, 10, 40}.
    edges.push_back(
        static_cast<int>(std::min<std::int64_t>((sum * width + pixels / 2) / pixels, width)));
  }
  return edges;
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Each byte below 0x20 or from 0x7F up becomes '?', so a multibyte UTF-8 character turns into
    // several.
    out += u < 0x20 || u >= 0x7F ? '?' : c;
  }
  return out;
}

// A line of cells: each column's text aligned in its cell, one blank kept at the cell's end.
std::string CellsLine(const Window& list, int width, const std::vector<std::string>& texts) {
  std::vector<int> edges = ColumnEdges(list, width);
  std::string line(static_cast<std::size_t>(std::max(width, 0)), ' ');
  for (std::size_t c = 0; c + 1 < edges.size() && c < texts.size(); ++c) {
    // The last cell of each column stays blank. A column of one cell or less is skipped, texts
    // past the last column are dropped, and columns with no text stay blank.
    int room = edges[c + 1] - edges[c] - 1;
    if (room <= 0) continue;
    std::string text = Printable(texts[c]).substr(0, static_cast<std::size_t>(room));
    int free = room - static_cast<int>(text.size());
    int indent = 0;
    // With edges {0, 10, 40}, column 0 has room 9. "Name" right-justified leaves 5 free and starts
    // at cell 5; centred it starts at 2 (5/2 rounded down). Any other format is left-justified.
    switch (list.listView.columns[c].format & lvcfmt::kJustifyMask) {
      case lvcfmt::kRight:
        indent = free;
        break;
      case lvcfmt::kCenter:
        indent = free / 2;
        break;
    }
    line.replace(static_cast<std::size_t>(edges[c] + indent), text.size(), text);
  }
  return line;
}

std::string StateMark(std::uint32_t image) {
  // Index 0 gets no mark, 1 to 3 get a fixed four-character mark, and any higher index gets "[?]
  // ".
  switch (image) {
    case 0:
      return "";
    case 1:
      return "[ ] ";
    case 2:
      return "[x] ";
    case 3:
      return "[-] ";
  }
  return "[?] ";
}

}  // namespace

std::intptr_t ListViewProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  // Without a current desktop every message returns 0.
  if (desktop == nullptr) return 0;
  // wParam is read as signed, so -1 can mean "every item" or "from the first".
  auto index = static_cast<std::intptr_t>(wParam);
  switch (message) {
    case lvm::kInsertColumn:
      return InsertColumn(*desktop, window, index, reinterpret_cast<const LvColumn*>(lParam));
    case lvm::kGetColumnWidth:
      // 0 for no such column or no such window.
      return ReadList(*desktop, window, 0, [&](ListViewData& d) {
        return index >= 0 && static_cast<std::size_t>(index) < d.columns.size()
                   ? d.columns[static_cast<std::size_t>(index)].width
                   : 0;
      });
    case lvm::kSetColumnWidth: {
      bool done = false;
      desktop->WithWindow(window, [&](Window& w) {
        if (index < 0 || static_cast<std::size_t>(index) >= w.listView.columns.size()) return;
        // A negative width becomes 0.
        w.listView.columns[static_cast<std::size_t>(index)].width =
            std::max(static_cast<int>(lParam), 0);
        done = true;
      });
      return done ? 1 : 0;
    }
    case lvm::kInsertItem:
      return InsertItem(*desktop, window, reinterpret_cast<const LvItem*>(lParam));
    case lvm::kSetItem: {
      const auto* item = reinterpret_cast<const LvItem*>(lParam);
      // kSetItem takes its index from the struct's own item field.
      return item != nullptr && SetItem(*desktop, window, item->item, *item) ? 1 : 0;
    }
    case lvm::kSetItemText: {
      const auto* item = reinterpret_cast<const LvItem*>(lParam);
      if (item == nullptr) return 0;
      // The caller's struct is copied and narrowed to text alone, so any sub-item's text can be
      // set with the index from wParam.
      LvItem text = *item;
      text.mask = lvif::kText;
      return SetItem(*desktop, window, index, text) ? 1 : 0;
    }
    case lvm::kGetItem:
      return GetItem(*desktop, window, reinterpret_cast<LvItem*>(lParam)) ? 1 : 0;
    case lvm::kGetItemText: {
      auto* item = reinterpret_cast<LvItem*>(lParam);
      if (item == nullptr) return 0;
      std::string text;
      bool found = false;
      desktop->WithWindow(window, [&](Window& w) {
        if (!ValidItem(w.listView, index) || !ValidSubItem(w.listView, item->subItem)) return;
        text = TextOf(w.listView.items[static_cast<std::size_t>(index)],
                      static_cast<std::size_t>(item->subItem));
        found = true;
      });
      if (!found) text.clear();
      // The characters copied are returned; a missing item gives 0 with an empty, terminated
      // buffer.
      return CopyText(text, item->text, item->textMax);
    }
    case lvm::kSetItemState:
      return SetItemState(*desktop, window, index, reinterpret_cast<const LvItem*>(lParam)) ? 1 : 0;
    case lvm::kGetItemState:
      // Only the state bits set in lParam are returned.
      return ReadList<std::intptr_t>(*desktop, window, 0, [&](ListViewData& d) {
        return ValidItem(d, index)
                   ? static_cast<std::intptr_t>(d.items[static_cast<std::size_t>(index)].state &
                                                static_cast<std::uint32_t>(lParam))
                   : 0;
      });
    case lvm::kGetItemCount:
      return ReadList<std::intptr_t>(*desktop, window, 0, [](ListViewData& d) {
        return static_cast<std::intptr_t>(d.items.size());
      });
    case lvm::kDeleteItem: {
      bool done = false;
      desktop->WithWindow(window, [&](Window& w) {
        if (!ValidItem(w.listView, index)) return;
        w.listView.items.erase(w.listView.items.begin() + index);
        // Top is clamped to the new count, so deleting the last rows does not leave it beyond
        // them.
        w.listView.top = std::min(w.listView.top, w.listView.items.size());
        done = true;
      });
      return done ? 1 : 0;
    }
    case lvm::kDeleteAllItems:
      desktop->WithWindow(window, [](Window& w) {
        w.listView.items.clear();
        w.listView.top = 0;
      });
      // Returns 1 even when there is no such window.
      return 1;
    case lvm::kGetNextItem:
      // -1 for no window, as when no item matches.
      return ReadList<std::intptr_t>(*desktop, window, -1, [&](ListViewData& d) {
        return NextItem(d, index, static_cast<std::uint32_t>(lParam));
      });
    case lvm::kHitTest: {
      auto* info = reinterpret_cast<LvHitTestInfo*>(lParam);
      if (info == nullptr) return -1;
      // Without the window `*info` stays as passed, and its own item is returned.
      desktop->WithWindow(window, [&](Window& w) { *info = HitTest(w, info->pt); });
      return info->item;
    }
    case lvm::kEnsureVisible: {
      bool done = false;
      desktop->WithWindow(window, [&](Window& w) {
        if (!ValidItem(w.listView, index)) return;
        EnsureVisible(w.listView, w.rect, static_cast<std::size_t>(index));
        done = true;
      });
      return done ? 1 : 0;
    }
    case lvm::kGetTopIndex:
      return ReadList<std::intptr_t>(
          *desktop, window, 0, [](ListViewData& d) { return static_cast<std::intptr_t>(d.top); });
    case lvm::kGetCountPerPage: {
      int rows = 0;
      desktop->WithWindow(window, [&](Window& w) { rows = RowsPerPage(w.rect); });
      return rows;
    }
    case lvm::kSetImageList:
    // Both messages return the list that was there; only kSetImageList stores lParam, and the list
    // it replaces is not destroyed.
    case lvm::kGetImageList: {
      HImageList previous = HImageList::kNone;
      desktop->WithWindow(window, [&](Window& w) {
        HImageList* slot = ImageListOf(w.listView, wParam);
        if (slot == nullptr) return;
        previous = *slot;
        if (message == lvm::kSetImageList) *slot = static_cast<HImageList>(lParam);
      });
      return static_cast<std::intptr_t>(previous);
    }
    case wm::kLButtonDown:
      Pressed(*desktop, window, lParam, nm::kClick);
      return 0;
    // A double click does what a press does, but the parent hears nm::kDblClk.
    case wm::kLButtonDblClk:
      Pressed(*desktop, window, lParam, nm::kDblClk);
      return 0;
    case wm::kDestroy:
      // The owned image lists are freed and 0 is returned without the default procedure.
      Destroyed(*desktop, window);
      return 0;
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

int ListViewRowsPerPage(const Window& list) {
  return RowsPerPage(list.rect);
}

std::optional<std::size_t> FindListViewRow(const Window& list, std::string_view entry) {
  const std::vector<ListViewItem>& items = list.listView.items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (const std::string& text : items[i].texts) {
      // A case-insensitive match in any text wins, rows in order: entry "2" matching "12" in row 0
      // gives row 0, not row 2.
      if (ContainsNoCase(text, entry)) return i;
    }
  }
  if (!entry.empty() &&
      std::all_of(entry.begin(), entry.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
      entry.size() < 10) {
    auto n = static_cast<std::size_t>(std::stoul(std::string(entry)));
    if (n < items.size()) return n;
  }
  return std::nullopt;
}

Point ListViewRowPoint(const Window& list, std::size_t row, int x) {
  auto shown = static_cast<int>(row) - static_cast<int>(list.listView.top);
  // Gives the vertical middle of the row without scrolling; a row above `top` gives a point above
  // the first row.
  return Point{x, kListViewHeaderHeight + shown * kListViewRowHeight + kListViewRowHeight / 2};
}

std::string DescribeListView(const Window& list) {
  const ListViewData& data = list.listView;
  auto plural = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // Starts with a blank, and gives, for example, " 1 column, 3 rows".
  return " " + plural(data.columns.size(), "column", "columns") + ", " +
         plural(data.items.size(), "row", "rows");
}

std::string DescribeListViewLines(const Window& list) {
  const ListViewData& data = list.listView;
  std::string out;
  for (std::size_t c = 0; c < data.columns.size(); ++c) {
    const ListViewColumn& column = data.columns[c];
    // The columns first, then the rows, each on its own line indented by four blanks.
    const char* align = (column.format & lvcfmt::kJustifyMask) == lvcfmt::kRight    ? "right"
                        : (column.format & lvcfmt::kJustifyMask) == lvcfmt::kCenter ? "center"
                                                                                    : "left";
    out += "\n    column " + std::to_string(c) + " " + Quote(column.text) + " " + align + " " +
           std::to_string(column.width);
  }
  for (std::size_t row = 0; row < data.items.size(); ++row) {
    out += "\n    " + DescribeListViewRow(list, row);
  }
  return out;
}

std::string DescribeListViewRow(const Window& list, std::size_t row) {
  const ListViewItem& item = list.listView.items[row];
  std::string line =
      "row " + std::to_string(row) + " state " + std::to_string(StateImageIndex(item.state));
  // Every column's text, the item's own first.
  std::size_t shown = std::max<std::size_t>(list.listView.columns.size(), 1);
  for (std::size_t c = 0; c < shown; ++c) line += " " + Quote(TextOf(item, c));
  // Only the selection is shown, not the focus.
  if (item.state & lvis::kSelected) line += " selected";
  return line;
}

std::string ListViewHeaderLine(const Window& list, int width) {
  std::vector<std::string> texts;
  for (const ListViewColumn& column : list.listView.columns) texts.push_back(column.text);
  return CellsLine(list, width, texts);
}

std::string ListViewRowLine(const Window& list, std::size_t row, int width) {
  const ListViewItem& item = list.listView.items[row];
  std::vector<std::string> texts;
  for (std::size_t c = 0; c < list.listView.columns.size(); ++c) texts.push_back(TextOf(item, c));
  if (texts.empty()) texts.push_back(TextOf(item, 0));
  // The state mark is put before the first text, so it takes up room in the first column.
  texts[0] = StateMark(StateImageIndex(item.state)) + texts[0];
  if (list.listView.columns.empty()) {
    // Without columns there are no cells: the marked text alone, cut to the width.
    return Printable(texts[0]).substr(0, static_cast<std::size_t>(std::max(width, 0)));
  }
  return CellsLine(list, width, texts);
}

std::optional<std::size_t> ListViewFocusRow(const Window& list) {
  const ListViewData& data = list.listView;
  if (data.items.empty()) return std::nullopt;
  std::intptr_t focused = NextItem(data, -1, lvni::kFocused);
  // The first focused row, or row 0 when no row has the focus.
  return focused < 0 ? 0 : static_cast<std::size_t>(focused);
}

bool ListViewKey(UserHands& hands, HWnd box, const Window& list, const Key& key) {
  const ListViewData& data = list.listView;
  const auto id = static_cast<int>(list.id);
  // Space without Alt is taken even by an empty list, which clicks nothing.
  if (key.kind == KeyKind::kChar && key.ch == ' ' && !key.alt) {
    // A click in the middle of the state image of the focused row (the first when none is).
    if (std::optional<std::size_t> row = ListViewFocusRow(list)) {
      hands.ClickRow(box, id, *row, kListViewStateImageWidth / 2, false);
    }
    return true;
  }
  const auto focused = static_cast<int>(NextItem(data, -1, lvni::kFocused));
  const auto count = static_cast<int>(data.items.size());
  // A page moves one row fewer than fit on the page, and at least one: 10 rows give 9.
  const int page = std::max(ListViewRowsPerPage(list) - 1, 1);
  std::optional<int> next = ListKeyTarget(key.kind, focused, page, count - 1);
  // Keys ListKeyTarget has no target for are left to the caller.
  if (!next) return false;
  if (count == 0) return true;
  // Without a focused row, the keys come to the first (End to the last).
  if (focused < 0 && key.kind != KeyKind::kEnd) next = 0;
  next = std::clamp(*next, 0, count - 1);
  // Picks only a row that is not already focused.
  if (*next != focused) hands.PickRow(box, id, static_cast<std::size_t>(*next));
  return true;
}

}  // namespace plat::standin
