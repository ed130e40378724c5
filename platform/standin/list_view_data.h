// What a list view control holds: its columns, its items with their sub-item texts, states and
// data values, its image lists and the first row it shows. Kept in the desktop's window record,
// so that a snapshot of the window holds it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace plat::standin {

struct ListViewColumn {
  std::string text;
  int format = 0;  ///< lvcfmt::k*
  int width = 0;   ///< pixels
};

struct ListViewItem {
  std::vector<std::string> texts;  ///< [0] the item's text, [n] sub-item n (column n)
  std::uint32_t state = 0;         ///< lvis::k* and the state image index
  std::intptr_t param = 0;         ///< the item's data value
  int image = 0;
};

struct ListViewData {
  std::vector<ListViewColumn> columns;
  std::vector<ListViewItem> items;
  HImageList normalImages = HImageList::kNone;
  HImageList smallImages = HImageList::kNone;
  HImageList stateImages = HImageList::kNone;
  std::size_t top = 0;  ///< the first row shown
};

}  // namespace plat::standin
