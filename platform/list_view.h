// The list view control and image lists, as the windowing system the library was written
// against has them: the numbers of the list view's messages, styles, flags and notifications,
// the records those messages carry, and the bitmaps image lists are built from. One namespace
// per Windows prefix, as in platform/ui_messages.h: lvm::kInsertItem is LVM_INSERTITEMA,
// lvis::kStateImageMask is LVIS_STATEIMAGEMASK, nm::kClick is NM_CLICK.
//
// A list view in report style shows one row per item under a header of columns; sub-item n of
// an item is shown in column n (the item's own text is sub-item 0). An item has a state: bits
// for focus and selection, and in its top four bits the index of its state image (0: none), an
// image of the list's state image list drawn at the row's left edge. Clicks tell the parent
// wm::kNotify with nm::kClick or nm::kDblClk; the cursor position of the message that brought
// the click is GetMessagePos's answer while the parent handles it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "platform/ui.h"

namespace plat {

/// RGB(red, green, blue).
inline constexpr ColorRef Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) |
         (static_cast<ColorRef>(blue) << 16);
}

/// A bitmap with a colour table (a device-independent bitmap of 4 or 8 bits per pixel): each
/// pixel is an index into the palette, rows from the top, left to right.
struct Bitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<ColorRef> palette;
  std::vector<std::uint8_t> pixels;  ///< width * height palette indexes
};

/// One image of an image list as it stands: its colours, and which pixels are transparent.
struct ImageListImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<ColorRef> colours;  ///< width * height, rows from the top
  std::vector<bool> transparent;  ///< width * height; all false in a list without a mask
};

/// ImageList_Create flags (ILC_*): a mask, and the colour depth.
namespace ilc {
inline constexpr std::uint32_t kMask = 0x0001;
inline constexpr std::uint32_t kColor4 = 0x0004;
inline constexpr std::uint32_t kColor8 = 0x0008;
inline constexpr std::uint32_t kColor16 = 0x0010;
inline constexpr std::uint32_t kColor24 = 0x0018;
inline constexpr std::uint32_t kColor32 = 0x0020;
}  // namespace ilc

/// List view messages (LVM_*, the ANSI forms).
namespace lvm {
inline constexpr std::uint32_t kGetImageList = 0x1002;
inline constexpr std::uint32_t kSetImageList = 0x1003;
inline constexpr std::uint32_t kGetItemCount = 0x1004;
inline constexpr std::uint32_t kGetItem = 0x1005;
inline constexpr std::uint32_t kSetItem = 0x1006;
inline constexpr std::uint32_t kInsertItem = 0x1007;
inline constexpr std::uint32_t kDeleteItem = 0x1008;
inline constexpr std::uint32_t kDeleteAllItems = 0x1009;
inline constexpr std::uint32_t kGetNextItem = 0x100C;
inline constexpr std::uint32_t kHitTest = 0x1012;
inline constexpr std::uint32_t kEnsureVisible = 0x1013;
inline constexpr std::uint32_t kInsertColumn = 0x101B;
inline constexpr std::uint32_t kGetColumnWidth = 0x101D;
inline constexpr std::uint32_t kSetColumnWidth = 0x101E;
inline constexpr std::uint32_t kGetTopIndex = 0x1027;
inline constexpr std::uint32_t kGetCountPerPage = 0x1028;
inline constexpr std::uint32_t kSetItemState = 0x102B;
inline constexpr std::uint32_t kGetItemState = 0x102C;
inline constexpr std::uint32_t kGetItemText = 0x102D;
inline constexpr std::uint32_t kSetItemText = 0x102E;
}  // namespace lvm

/// List view styles (LVS_*).
namespace lvs {
inline constexpr std::uint32_t kIcon = 0x0000;
inline constexpr std::uint32_t kReport = 0x0001;
inline constexpr std::uint32_t kTypeMask = 0x0003;
inline constexpr std::uint32_t kSingleSel = 0x0004;
inline constexpr std::uint32_t kShowSelAlways = 0x0008;
inline constexpr std::uint32_t kShareImageLists = 0x0040;
inline constexpr std::uint32_t kNoSortHeader = 0x8000;
}  // namespace lvs

/// Which image list of a list view (LVSIL_*).
namespace lvsil {
inline constexpr int kNormal = 0;
inline constexpr int kSmall = 1;
inline constexpr int kState = 2;
}  // namespace lvsil

/// Column fields (LVCF_*) and alignments (LVCFMT_*).
namespace lvcf {
inline constexpr std::uint32_t kFmt = 0x0001;
inline constexpr std::uint32_t kWidth = 0x0002;
inline constexpr std::uint32_t kText = 0x0004;
inline constexpr std::uint32_t kSubItem = 0x0008;
}  // namespace lvcf
namespace lvcfmt {
inline constexpr int kLeft = 0x0000;
inline constexpr int kRight = 0x0001;
inline constexpr int kCenter = 0x0002;
inline constexpr int kJustifyMask = 0x0003;
}  // namespace lvcfmt

/// Item fields (LVIF_*), states (LVIS_*) and the state image index in a state.
namespace lvif {
inline constexpr std::uint32_t kText = 0x0001;
inline constexpr std::uint32_t kImage = 0x0002;
inline constexpr std::uint32_t kParam = 0x0004;
inline constexpr std::uint32_t kState = 0x0008;
}  // namespace lvif
namespace lvis {
inline constexpr std::uint32_t kFocused = 0x0001;
inline constexpr std::uint32_t kSelected = 0x0002;
inline constexpr std::uint32_t kStateImageMask = 0xF000;
}  // namespace lvis
/// INDEXTOSTATEIMAGEMASK: the state bits of state image `index` (0 to 15).
inline constexpr std::uint32_t IndexToStateImageMask(std::uint32_t index) {
  return (index & 0xF) << 12;
}
/// The state image index held in an item's state.
inline constexpr std::uint32_t StateImageIndex(std::uint32_t state) {
  return (state & lvis::kStateImageMask) >> 12;
}

/// LVM_GETNEXTITEM flags (LVNI_*).
namespace lvni {
inline constexpr std::uint32_t kAll = 0x0000;
inline constexpr std::uint32_t kFocused = 0x0001;
inline constexpr std::uint32_t kSelected = 0x0002;
}  // namespace lvni

/// Where a hit test found the point (LVHT_*).
namespace lvht {
inline constexpr std::uint32_t kNowhere = 0x0001;
inline constexpr std::uint32_t kOnItemIcon = 0x0002;
inline constexpr std::uint32_t kOnItemLabel = 0x0004;
inline constexpr std::uint32_t kOnItemStateIcon = 0x0008;
inline constexpr std::uint32_t kOnItem = kOnItemIcon | kOnItemLabel | kOnItemStateIcon;
inline constexpr std::uint32_t kBelow = 0x0010;
inline constexpr std::uint32_t kToRight = 0x0020;
}  // namespace lvht

/// Common control notifications (NM_*), the code of a wm::kNotify's NmHdr.
namespace nm {
inline constexpr std::uint32_t kClick = static_cast<std::uint32_t>(-2);
inline constexpr std::uint32_t kDblClk = static_cast<std::uint32_t>(-3);
}  // namespace nm

/// LVCOLUMN: what lvm::kInsertColumn takes; `mask` says which fields count.
struct LvColumn {
  std::uint32_t mask = 0;  ///< lvcf::k*
  int format = lvcfmt::kLeft;
  int width = 0;  ///< pixels
  const char* text = nullptr;
  int subItem = 0;
};

/// LVITEM: what the item messages take and fill; `mask` says which fields count. To read a
/// text, `text` points to a buffer of `textMax` characters.
struct LvItem {
  std::uint32_t mask = 0;  ///< lvif::k*
  int item = 0;
  int subItem = 0;
  std::uint32_t state = 0;
  std::uint32_t stateMask = 0;
  char* text = nullptr;
  int textMax = 0;
  int image = 0;
  std::intptr_t param = 0;  ///< the item's data value
};

/// LVHITTESTINFO: the point (client coordinates) in, the item (-1: none), the column it lies
/// in and where on the item out.
struct LvHitTestInfo {
  Point pt;
  std::uint32_t flags = 0;  ///< lvht::k*
  int item = -1;
  int subItem = 0;
};

/// NMHDR: the head of every wm::kNotify's record (lParam), wParam being the control's id.
struct NmHdr {
  HWnd from = HWnd::kNone;
  std::uintptr_t idFrom = 0;
  std::uint32_t code = 0;
};

/// NMITEMACTIVATE: what a list view's nm::kClick and nm::kDblClk carry: the item clicked (-1:
/// none), its column, and where the click was, in the list's client coordinates.
struct NmItemActivate {
  NmHdr hdr;
  int item = -1;
  int subItem = 0;
  Point action;
};

}  // namespace plat
