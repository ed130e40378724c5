/*
 * Builds and runs the modal drive-selection dialog. DriveSelectionProc saves the LibraryState
 * pointer from the init message in the dialog's user slot and reads it back for every later
 * message. Opening the dialog gives the list tick-box state images, percentage-width columns and
 * one row per eligible fixed drive; each row's param holds its drive index. A click toggles a row
 * between kNotChosen and kChosen once its free space passes the check. Next reads the ticked rows
 * back into state.drives.driveSelection.
 */
#include "drives/drive_selection_dialog.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cfx.h"
#include "drives/drive_params.h"
#include "drives/vwin32_queries.h"
#include "frame/text_format.h"
#include "frame/window_helpers.h"
#include "platform/list_view.h"
#include "platform/machine.h"
#include "platform/ui.h"
#include "platform/volumes.h"
#include "resources/bitmaps.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"

namespace cfx {
namespace {

namespace dlg = drive_selection_dialog;

constexpr std::size_t kExplanationSize = 1000;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kMessageSize = 256;
constexpr std::uint32_t kNotChosen = 1;  ///< state image of a row not chosen: the empty box
constexpr std::uint32_t kChosen = 2;     ///< state image of a chosen row: the ticked box
constexpr int kTickAreaWidth = 16;       ///< a row's state image, at its left edge

// One list column: its header string, its alignment and its share of the width. The four shares in
// kColumns add up to 100.
struct Column {
  StringId header;
  int format;
  int percent;  ///< share of the list's client width
};
constexpr Column kColumns[] = {
    {StringId::kDriveColumn, plat::lvcfmt::kLeft, 40},
    {StringId::kTotalSizeColumn, plat::lvcfmt::kRight, 20},
    {StringId::kFreeSpaceColumn, plat::lvcfmt::kRight, 20},
    {StringId::kFreePercentColumn, plat::lvcfmt::kRight, 20},
};

bool IsFixed(LibraryState& state, DriveIndex drive) {
  return state.machine.volumes().GetDriveType(drive.root()) == plat::DriveType::kFixed;
}

// Sends a list-view message whose lParam points at a structure, turning the pointer into the
// message parameter.
std::intptr_t ToList(plat::Ui& ui, plat::HWnd list, std::uint32_t message, std::uintptr_t wParam,
                     const void* lParam) {
  return ui.SendMessage(list, message, wParam, reinterpret_cast<std::intptr_t>(lParam));
}

// Takes the list's state images from the tick bitmap. If the image list cannot be created, the
// list gets no state images.
void SetUpStateImages(plat::Ui& ui, plat::HWnd list) {
  const plat::HImageList images =
      ui.ImageListCreate(tick_bitmap::kImageSize, tick_bitmap::kImageSize,
                         plat::ilc::kColor8 | plat::ilc::kMask, 4, 4);
  if (images == plat::HImageList::kNone) return;
  ui.ImageListAddMasked(images, TickBitmap(), tick_bitmap::kMaskColour);
  ui.SendMessage(list, plat::lvm::kSetImageList, plat::lvsil::kState,
                 static_cast<std::intptr_t>(images));
}

void AddColumns(LibraryState& state, plat::Ui& ui, plat::HWnd list) {
  plat::Rect client;
  ui.GetClientRect(list, client);
  int width = client.width();
  int fixedDrives = 0;
  // Counts every fixed lettered drive, including those AddRows later skips for having an
  // associated drive.
  for (DriveIndex drive : kLetterDrives) fixedDrives += IsFixed(state, drive) ? 1 : 0;
  if (fixedDrives > ui.SendMessage(list, plat::lvm::kGetCountPerPage, 0, 0)) {
    // When the fixed drives outnumber the rows that fit on a page, the scroll-bar metric is taken
    // off before the shares are split.
    width -= ui.GetSystemMetrics(plat::sm::kCxHScroll);
  }
  int index = 0;
  for (const Column& column : kColumns) {
    const std::string header = LoadString(column.header, kHeaderSize);
    plat::LvColumn added;
    added.mask = plat::lvcf::kFmt | plat::lvcf::kWidth | plat::lvcf::kText | plat::lvcf::kSubItem;
    added.format = column.format;
    // Each column gets its share of the remaining width. With 384 pixels left, the drive column
    // gets 384 * 40 / 100 = 153.
    added.width = width * column.percent / 100;
    added.text = header.c_str();
    // The column index doubles as the sub-item number, so sub-items 1 to 3 are the size columns
    // AddRow fills.
    added.subItem = index;
    ToList(ui, list, plat::lvm::kInsertColumn, static_cast<std::uintptr_t>(index), &added);
    ++index;
  }
}

std::string VolumeLabel(LibraryState& state, DriveIndex drive) {
  plat::VolumeInformation info;
  // An unreadable volume gives an empty label, which DriveLabelText shows as "(X:)".
  if (state.machine.volumes().GetVolumeInformation(drive.root(), info) != 0) return {};
  return info.label;
}

/// Adds the row of `drive` as row `row`; a row that cannot be inserted or given a column's
/// text is left as it is.
void AddRow(LibraryState& state, plat::Ui& ui, plat::HWnd list, DriveIndex drive, int row) {
  const std::string label = DriveLabelText(VolumeLabel(state, drive), drive);
  plat::LvItem item;
  item.mask = plat::lvif::kText | plat::lvif::kState | plat::lvif::kParam;
  item.item = row;
  item.state = plat::IndexToStateImageMask(row == 0 ? kChosen : kNotChosen);
  item.stateMask = plat::lvis::kStateImageMask;
  item.text = const_cast<char*>(label.c_str());
  // The drive index is stored as the row's param so that DriveOfRow, OnClick and OnNext can map a
  // row back to its drive.
  item.param = drive.value();
  // The list returns the index at which it placed the row, or a negative value on failure. That
  // index, not `row`, is used for the sub-item texts.
  const std::intptr_t placed = ToList(ui, list, plat::lvm::kInsertItem, 0, &item);
  if (placed < 0) return;

  CFX_DriveParams params{};
  // The result is not checked; an unavailable drive shows the texts made from kParamNotAvailable.
  CFX_GetDriveParams(state, drive.value(), params);
  const std::string megabytes = LoadString(StringId::kMegabytes, kHeaderSize);
  const std::uint64_t percent =
      params.totalKB == 0 ? 0 : std::uint64_t{params.freeKB} * 100 / params.totalKB;
  const std::string texts[] = {
      DriveSizeText(params.totalKB) + megabytes,
      DriveSizeText(params.freeKB) + megabytes,
      Format("%llu%%", static_cast<unsigned long long>(percent)),
  };
  // Sub-items 1 to 3 follow the order of kColumns; the first one that cannot be set stops the
  // rest.
  int subItem = 1;
  for (const std::string& text : texts) {
    plat::LvItem column;
    column.subItem = subItem++;
    column.text = const_cast<char*>(text.c_str());
    if (ToList(ui, list, plat::lvm::kSetItemText, static_cast<std::uintptr_t>(placed), &column) ==
        0) {
      return;
    }
  }
}

void AddRows(LibraryState& state, plat::Ui& ui, plat::HWnd list) {
  // Rows are numbered only for listed drives, so the first eligible drive becomes row 0 and starts
  // ticked.
  int row = 0;
  for (DriveIndex drive : kLetterDrives) {
    // HasAssociatedDrive answers 0 on any failure, so a drive whose map cannot be read stays
    // listed.
    if (!IsFixed(state, drive) || HasAssociatedDrive(state, drive) != 0) continue;
    AddRow(state, ui, list, drive, row++);
  }
}

void OnOpen(LibraryState& state, plat::Ui& ui, plat::HWnd dialog) {
  CenterWindowOver(ui, dialog, plat::HWnd::kNone);
  // The product name fills all three placeholders of the explanation.
  const std::string product(kProductName);
  ui.SetDlgItemText(dialog, dlg::kText,
                    FormatString(StringId::kSelectDrives, kExplanationSize, product.c_str(),
                                 product.c_str(), product.c_str()));
  const plat::HWnd list = ui.GetDlgItem(dialog, dlg::kList);
  SetUpStateImages(ui, list);
  // Columns are sized before any row exists, which is why AddColumns counts the fixed drives
  // itself.
  AddColumns(state, ui, list);
  AddRows(state, ui, list);
  ui.ShowWindow(dialog, plat::sw::kShow);
}

// The row's state bits are masked to the state-image part and turned into its index, which is 1 or
// 2 for rows added here.
std::uint32_t StateImageOf(plat::Ui& ui, plat::HWnd list, int row) {
  return plat::StateImageIndex(static_cast<std::uint32_t>(
      ui.SendMessage(list, plat::lvm::kGetItemState, static_cast<std::uintptr_t>(row),
                     plat::lvis::kStateImageMask)));
}

/// The drive index kept as the row's data value, when it can be read.
std::optional<DriveIndex> DriveOfRow(plat::Ui& ui, plat::HWnd list, int row) {
  plat::LvItem item;
  item.mask = plat::lvif::kParam;
  item.item = row;
  // A failed item query gives no drive, and the caller then ignores the row.
  if (ToList(ui, list, plat::lvm::kGetItem, 0, &item) == 0) return std::nullopt;
  return DriveIndex(static_cast<int>(item.param));
}

/// A click or double-click on the list: where the message's cursor was decides. Only the tick
/// box of a row reacts; a drive without room enough is refused.
void OnClick(LibraryState& state, plat::Ui& ui, plat::HWnd dialog, plat::HWnd list) {
  // The screen position of the message behind the notification, packed as two 16-bit halves. The
  // casts to int16 keep negative coordinates negative.
  const std::uint32_t position = ui.GetMessagePos();
  plat::LvHitTestInfo hit;
  hit.pt = plat::Point{static_cast<std::int16_t>(plat::LoWord(position)),
                       static_cast<std::int16_t>(plat::HiWord(position))};
  // Hit testing needs coordinates in the list's client area.
  ui.ScreenToClient(list, hit.pt);
  const auto row = static_cast<int>(ToList(ui, list, plat::lvm::kHitTest, 0, &hit));
  // Ignores clicks off every row and clicks right of the tick box: x from 0 to 15 toggles, x of 16
  // or more does nothing.
  if (row < 0 || hit.pt.x >= kTickAreaWidth) return;
  const std::optional<DriveIndex> drive = DriveOfRow(ui, list, row);
  if (!drive) return;
  CFX_DriveParams params{};
  CFX_GetDriveParams(state, drive->value(), params);
  // The check runs before every toggle, clearing included. The message gives the limit in MB:
  // 20480 / 1024 = 20.
  if (params.freeKB < kLeastFreeToMonitorKB) {
    const std::string product(kProductName);
    ui.MessageBox(dialog,
                  FormatString(StringId::kDriveTooFull, kMessageSize, drive->letter(),
                               static_cast<int>(kLeastFreeToMonitorKB / 1024)),
                  product, plat::mb::kOk);
    return;
  }
  plat::LvItem toggled;
  toggled.stateMask = plat::lvis::kStateImageMask;
  toggled.state =
      plat::IndexToStateImageMask(StateImageOf(ui, list, row) == kChosen ? kNotChosen : kChosen);
  ToList(ui, list, plat::lvm::kSetItemState, static_cast<std::uintptr_t>(row), &toggled);
}

void OnNext(LibraryState& state, plat::Ui& ui, plat::HWnd dialog) {
  const plat::HWnd list = ui.GetDlgItem(dialog, dlg::kList);
  // Every row is read, not only the visible ones; a row whose drive cannot be read is left out.
  const auto rows = static_cast<int>(ui.SendMessage(list, plat::lvm::kGetItemCount, 0, 0));
  DriveSet chosen;
  for (int row = 0; row < rows; ++row) {
    if (StateImageOf(ui, list, row) != kChosen) continue;
    if (const std::optional<DriveIndex> drive = DriveOfRow(ui, list, row)) {
      chosen |= DriveSet::Of(*drive);
    }
  }
  // Stored before the empty check, so an empty choice leaves 0 while the dialog stays open for
  // another try.
  state.drives.driveSelection = chosen.bits();
  if (chosen.empty()) {
    const std::string product(kProductName);
    ui.MessageBox(dialog, FormatString(StringId::kNoDriveSelected, kMessageSize, product.c_str()),
                  product, plat::mb::kIconExclamation | plat::mb::kOk);
    return;
  }
  ui.EndDialog(dialog, plat::id::kOk);
}

std::intptr_t DriveSelectionProc(plat::HWnd dialog, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  plat::Ui& ui = plat::CurrentMachine().ui();
  // DialogBoxIndirectParam passes &state as lParam of the init message. It is kept in the user
  // slot because later messages do not carry it.
  if (message == plat::wm::kInitDialog) {
    ui.SetWindowLongPtr(dialog, plat::dwlp::kUser, lParam);
    OnOpen(*reinterpret_cast<LibraryState*>(lParam), ui, dialog);
    // Returning 1 lets the dialog give the default control the focus.
    return 1;
  }
  auto* state = reinterpret_cast<LibraryState*>(ui.GetWindowLongPtr(dialog, plat::dwlp::kUser));
  // Messages that arrive before the init message find the slot still null and are left to default
  // handling.
  if (state == nullptr) return 0;
  switch (message) {
    case plat::wm::kNotify: {
      const auto* header = reinterpret_cast<const plat::NmHdr*>(lParam);
      // Only notifications from the list are handled; header->from is the list's handle, which
      // OnClick uses.
      if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(dlg::kList)) return 0;
      if (header->code == plat::nm::kClick || header->code == plat::nm::kDblClk) {
        OnClick(*state, ui, dialog, header->from);
      }
      return 0;
    }
    case plat::wm::kCommand:
      switch (plat::LoWord(wParam)) {
        case dlg::kNext:
          OnNext(*state, ui, dialog);
          return 1;
        case plat::id::kCancel:
          // kAllDrives marks the choice as cancelled, which CFX_GetInstallDrivesToMonitor tests
          // for.
          state->drives.driveSelection = kAllDrives;
          ui.EndDialog(dialog, plat::id::kCancel);
          return 1;
      }
      return 0;
  }
  return 0;
}

}  // namespace

std::string DriveSizeText(std::uint32_t kb) {
  if (kb >= 1 && kb < 1024) {
    // Every size from 1 to 101 KB shows as 0.1, so a non-empty figure below 1 MB never reads 0.0.
    if (kb < 102) return "0.1";
    return Format("%.1f", kb / 1024.0);
  }
  // The 64-bit sum keeps kb + 512 from overflowing at 0xFFFFFFFF. For 0 the result is 0.
  return Format("%llu", static_cast<unsigned long long>((std::uint64_t{kb} + 512) / 1024));
}

std::string DriveLabelText(std::string_view volumeLabel, DriveIndex drive) {
  const std::string letter = Format("%c:", drive.letter());
  if (volumeLabel.empty()) return Format("(%s)", letter.c_str());
  std::string label(volumeLabel);
  // Starts at 1, keeping the first character as it is: "SYSTEM" becomes "System".
  for (std::size_t i = 1; i < label.size(); ++i) {
    label[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[i])));
  }
  return Format("%s (%s)", label.c_str(), letter.c_str());
}

std::intptr_t RunDriveSelectionDialog(LibraryState& state, plat::HWnd parent) {
  // The state's address travels as the init message's lParam, where DriveSelectionProc picks it
  // up.
  return state.machine.ui().DialogBoxIndirectParam(
      DriveSelectionDialog(), parent, &DriveSelectionProc, reinterpret_cast<std::intptr_t>(&state));
}

}  // namespace cfx
