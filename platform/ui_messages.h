// Numbers of the windowing system: window messages, control messages and notifications,
// styles, indexes and flags, with the values of the Windows interfaces the library was
// written against. One namespace per Windows prefix: wm::kCommand is WM_COMMAND,
// pbm::kSetPos is PBM_SETPOS, ss::kCenterImage is SS_CENTERIMAGE.
#pragma once

#include <cstdint>

namespace plat {

/// Window messages (WM_*).
namespace wm {
inline constexpr std::uint32_t kNull = 0x0000;
inline constexpr std::uint32_t kCreate = 0x0001;
inline constexpr std::uint32_t kDestroy = 0x0002;
inline constexpr std::uint32_t kSetFocus = 0x0007;
inline constexpr std::uint32_t kKillFocus = 0x0008;
inline constexpr std::uint32_t kEnable = 0x000A;
inline constexpr std::uint32_t kSetText = 0x000C;
inline constexpr std::uint32_t kGetText = 0x000D;
inline constexpr std::uint32_t kGetTextLength = 0x000E;
inline constexpr std::uint32_t kPaint = 0x000F;
inline constexpr std::uint32_t kClose = 0x0010;
inline constexpr std::uint32_t kQuit = 0x0012;
inline constexpr std::uint32_t kShowWindow = 0x0018;
inline constexpr std::uint32_t kSetCursor = 0x0020;
inline constexpr std::uint32_t kNotify = 0x004E;
inline constexpr std::uint32_t kKeyDown = 0x0100;
inline constexpr std::uint32_t kChar = 0x0102;
inline constexpr std::uint32_t kInitDialog = 0x0110;
inline constexpr std::uint32_t kCommand = 0x0111;
inline constexpr std::uint32_t kSysCommand = 0x0112;
inline constexpr std::uint32_t kTimer = 0x0113;
inline constexpr std::uint32_t kHScroll = 0x0114;
inline constexpr std::uint32_t kVScroll = 0x0115;
/// Mouse buttons; lParam holds the point in client coordinates, MakeLParam(x, y).
inline constexpr std::uint32_t kLButtonDown = 0x0201;
inline constexpr std::uint32_t kLButtonUp = 0x0202;
inline constexpr std::uint32_t kLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kUndo = 0x0304;
/// First message number free for a window class's private messages (WM_USER).
inline constexpr std::uint32_t kUser = 0x0400;
/// First message number free for an application's private messages (WM_APP).
inline constexpr std::uint32_t kApp = 0x8000;
}  // namespace wm

/// Dialog messages (DM_*) and the DC_HASDEFID mark of DM_GETDEFID's answer.
namespace dm {
inline constexpr std::uint32_t kGetDefId = 0x0400;
inline constexpr std::uint32_t kSetDefId = 0x0401;
inline constexpr std::uint32_t kHasDefId = 0x534B;
}  // namespace dm

/// Button messages (BM_*), notifications (BN_*) and check states (BST_*).
namespace bm {
inline constexpr std::uint32_t kGetCheck = 0x00F0;
inline constexpr std::uint32_t kSetCheck = 0x00F1;
inline constexpr std::uint32_t kSetStyle = 0x00F4;
inline constexpr std::uint32_t kClick = 0x00F5;
}  // namespace bm
namespace bn {
inline constexpr std::uint32_t kClicked = 0;
}  // namespace bn
namespace bst {
inline constexpr std::uint32_t kUnchecked = 0;
inline constexpr std::uint32_t kChecked = 1;
inline constexpr std::uint32_t kIndeterminate = 2;
}  // namespace bst

/// Edit control messages (EM_*) and notifications (EN_*).
namespace em {
inline constexpr std::uint32_t kGetSel = 0x00B0;
inline constexpr std::uint32_t kSetSel = 0x00B1;
inline constexpr std::uint32_t kReplaceSel = 0x00C2;
inline constexpr std::uint32_t kLimitText = 0x00C5;
inline constexpr std::uint32_t kSetLimitText = 0x00C5;
inline constexpr std::uint32_t kCanUndo = 0x00C6;
inline constexpr std::uint32_t kUndo = 0x00C7;
inline constexpr std::uint32_t kEmptyUndoBuffer = 0x00CD;
inline constexpr std::uint32_t kGetLimitText = 0x00D5;
}  // namespace em
namespace en {
inline constexpr std::uint32_t kSetFocus = 0x0100;
inline constexpr std::uint32_t kKillFocus = 0x0200;
inline constexpr std::uint32_t kChange = 0x0300;
inline constexpr std::uint32_t kUpdate = 0x0400;
inline constexpr std::uint32_t kMaxText = 0x0501;
}  // namespace en

/// List box messages (LB_*), notifications (LBN_*) and the error result LB_ERR.
namespace lb {
inline constexpr std::uint32_t kAddString = 0x0180;
inline constexpr std::uint32_t kInsertString = 0x0181;
inline constexpr std::uint32_t kDeleteString = 0x0182;
inline constexpr std::uint32_t kResetContent = 0x0184;
inline constexpr std::uint32_t kSetCurSel = 0x0186;
inline constexpr std::uint32_t kGetCurSel = 0x0188;
inline constexpr std::uint32_t kGetText = 0x0189;
inline constexpr std::uint32_t kGetTextLen = 0x018A;
inline constexpr std::uint32_t kGetCount = 0x018B;
inline constexpr std::uint32_t kFindString = 0x018F;
inline constexpr std::uint32_t kGetHorizontalExtent = 0x0193;
inline constexpr std::uint32_t kSetHorizontalExtent = 0x0194;
inline constexpr std::uint32_t kFindStringExact = 0x01A2;
inline constexpr std::intptr_t kErr = -1;
}  // namespace lb
namespace lbn {
inline constexpr std::uint32_t kSelChange = 1;
inline constexpr std::uint32_t kDblClk = 2;
}  // namespace lbn

/// Progress bar messages (PBM_*). PBM_SETRANGE packs the range as MAKELPARAM(min, max).
namespace pbm {
inline constexpr std::uint32_t kSetRange = 0x0401;
inline constexpr std::uint32_t kSetPos = 0x0402;
inline constexpr std::uint32_t kDeltaPos = 0x0403;
inline constexpr std::uint32_t kSetStep = 0x0404;
inline constexpr std::uint32_t kStepIt = 0x0405;
inline constexpr std::uint32_t kSetRange32 = 0x0406;
inline constexpr std::uint32_t kGetRange = 0x0407;
inline constexpr std::uint32_t kGetPos = 0x0408;
}  // namespace pbm

/// Combo box messages (CB_*), notifications (CBN_*), styles (CBS_*; the low two bits are the
/// combo box's type) and the error result CB_ERR.
namespace cb {
inline constexpr std::uint32_t kAddString = 0x0143;
inline constexpr std::uint32_t kDeleteString = 0x0144;
inline constexpr std::uint32_t kGetCount = 0x0146;
inline constexpr std::uint32_t kGetCurSel = 0x0147;
inline constexpr std::uint32_t kGetLbText = 0x0148;
inline constexpr std::uint32_t kGetLbTextLen = 0x0149;
inline constexpr std::uint32_t kInsertString = 0x014A;
inline constexpr std::uint32_t kResetContent = 0x014B;
inline constexpr std::uint32_t kFindString = 0x014C;
inline constexpr std::uint32_t kSelectString = 0x014D;
inline constexpr std::uint32_t kSetCurSel = 0x014E;
inline constexpr std::uint32_t kShowDropDown = 0x014F;
inline constexpr std::uint32_t kGetDroppedState = 0x0157;
inline constexpr std::uint32_t kFindStringExact = 0x0158;
inline constexpr std::intptr_t kErr = -1;
}  // namespace cb
namespace cbn {
inline constexpr std::uint32_t kSelChange = 1;
}  // namespace cbn
namespace cbs {
inline constexpr std::uint32_t kSimple = 0x0001;
inline constexpr std::uint32_t kDropDown = 0x0002;
inline constexpr std::uint32_t kDropDownList = 0x0003;
inline constexpr std::uint32_t kTypeMask = 0x0003;
inline constexpr std::uint32_t kSort = 0x0100;
inline constexpr std::uint32_t kHasStrings = 0x0200;
}  // namespace cbs

/// Up-down control (spin button) messages (UDM_*) and styles (UDS_*). UDM_SETRANGE packs the
/// range as MAKELPARAM(upper, lower); UDM_SETRANGE32 takes lower in wParam, upper in lParam.
namespace udm {
inline constexpr std::uint32_t kSetRange = 0x0465;
inline constexpr std::uint32_t kGetRange = 0x0466;
inline constexpr std::uint32_t kSetPos = 0x0467;
inline constexpr std::uint32_t kGetPos = 0x0468;
inline constexpr std::uint32_t kSetBuddy = 0x0469;
inline constexpr std::uint32_t kGetBuddy = 0x046A;
inline constexpr std::uint32_t kSetRange32 = 0x046F;
inline constexpr std::uint32_t kGetRange32 = 0x0470;
inline constexpr std::uint32_t kSetPos32 = 0x0471;
inline constexpr std::uint32_t kGetPos32 = 0x0472;
}  // namespace udm
namespace uds {
inline constexpr std::uint32_t kWrap = 0x0001;
inline constexpr std::uint32_t kSetBuddyInt = 0x0002;
inline constexpr std::uint32_t kAlignRight = 0x0004;
inline constexpr std::uint32_t kAlignLeft = 0x0008;
inline constexpr std::uint32_t kAutoBuddy = 0x0010;
inline constexpr std::uint32_t kArrowKeys = 0x0020;
inline constexpr std::uint32_t kHorz = 0x0040;
inline constexpr std::uint32_t kNoThousands = 0x0080;
}  // namespace uds

/// Scroll codes of wm::kHScroll and wm::kVScroll (SB_*), in the low word of wParam.
namespace sb {
inline constexpr std::uint32_t kThumbPosition = 4;
inline constexpr std::uint32_t kEndScroll = 8;
}  // namespace sb

/// Window styles (WS_*) and extended styles (WS_EX_*).
namespace ws {
inline constexpr std::uint32_t kOverlapped = 0x00000000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
inline constexpr std::uint32_t kGroup = 0x00020000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kHScroll = 0x00100000;
inline constexpr std::uint32_t kVScroll = 0x00200000;
inline constexpr std::uint32_t kDlgFrame = 0x00400000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kDisabled = 0x08000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kPopup = 0x80000000;
}  // namespace ws
namespace ws_ex {
inline constexpr std::uint32_t kDlgModalFrame = 0x00000001;
inline constexpr std::uint32_t kTopmost = 0x00000008;
inline constexpr std::uint32_t kClientEdge = 0x00000200;
}  // namespace ws_ex

/// Dialog template styles (DS_*).
namespace ds {
inline constexpr std::uint32_t kSetFont = 0x0040;
inline constexpr std::uint32_t kModalFrame = 0x0080;
inline constexpr std::uint32_t kCenter = 0x0800;
}  // namespace ds

/// Static control styles (SS_*).
namespace ss {
inline constexpr std::uint32_t kLeft = 0x0000;
inline constexpr std::uint32_t kCenter = 0x0001;
inline constexpr std::uint32_t kRight = 0x0002;
inline constexpr std::uint32_t kCenterImage = 0x0200;
}  // namespace ss

/// Button styles (BS_*); the low four bits are the button's type.
namespace bs {
inline constexpr std::uint32_t kPushButton = 0x0;
inline constexpr std::uint32_t kDefPushButton = 0x1;
inline constexpr std::uint32_t kCheckBox = 0x2;
inline constexpr std::uint32_t kAutoCheckBox = 0x3;
inline constexpr std::uint32_t kRadioButton = 0x4;
inline constexpr std::uint32_t k3State = 0x5;
inline constexpr std::uint32_t kAuto3State = 0x6;
inline constexpr std::uint32_t kGroupBox = 0x7;
inline constexpr std::uint32_t kAutoRadioButton = 0x9;
inline constexpr std::uint32_t kTypeMask = 0xF;
}  // namespace bs

/// Edit control styles (ES_*).
namespace es {
inline constexpr std::uint32_t kLeft = 0x0000;
inline constexpr std::uint32_t kCenter = 0x0001;
inline constexpr std::uint32_t kRight = 0x0002;
inline constexpr std::uint32_t kMultiline = 0x0004;
inline constexpr std::uint32_t kAutoHScroll = 0x0080;
inline constexpr std::uint32_t kReadOnly = 0x0800;
inline constexpr std::uint32_t kNumber = 0x2000;
}  // namespace es

/// List box styles (LBS_*).
namespace lbs {
inline constexpr std::uint32_t kNotify = 0x0001;
inline constexpr std::uint32_t kSort = 0x0002;
inline constexpr std::uint32_t kNoIntegralHeight = 0x0100;
inline constexpr std::uint32_t kNoSel = 0x4000;
}  // namespace lbs

/// Indexes of GetWindowLongPtr and SetWindowLongPtr (GWL_*, GWLP_*, DWLP_*), as on a 64-bit
/// system.
namespace gwlp {
inline constexpr int kWndProc = -4;
inline constexpr int kHwndParent = -8;
inline constexpr int kId = -12;
inline constexpr int kStyle = -16;
inline constexpr int kExStyle = -20;
inline constexpr int kUserData = -21;
}  // namespace gwlp
namespace dwlp {
inline constexpr int kMsgResult = 0;
inline constexpr int kDlgProc = 8;
inline constexpr int kUser = 16;
}  // namespace dwlp

/// Index of GetClassLongPtr and SetClassLongPtr for the class cursor (GCLP_HCURSOR).
namespace gclp {
inline constexpr int kHCursor = -12;
}  // namespace gclp

/// ShowWindow commands (SW_*).
namespace sw {
inline constexpr int kHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowNoActivate = 4;
inline constexpr int kShow = 5;
inline constexpr int kShowMinNoActive = 7;
inline constexpr int kShowNA = 8;
}  // namespace sw

/// SetWindowPos flags (SWP_*).
namespace swp {
inline constexpr std::uint32_t kNoSize = 0x0001;
inline constexpr std::uint32_t kNoMove = 0x0002;
inline constexpr std::uint32_t kNoZOrder = 0x0004;
inline constexpr std::uint32_t kNoActivate = 0x0010;
inline constexpr std::uint32_t kShowWindow = 0x0040;
inline constexpr std::uint32_t kHideWindow = 0x0080;
}  // namespace swp

/// PeekMessage flags (PM_*).
namespace pm {
inline constexpr std::uint32_t kNoRemove = 0x0000;
inline constexpr std::uint32_t kRemove = 0x0001;
}  // namespace pm

/// MessageBox types (MB_*): a button set, an icon, a default button and modality flags, or'ed
/// together. The icon values are also the sounds of MessageBeep.
namespace mb {
inline constexpr std::uint32_t kOk = 0x00000000;
inline constexpr std::uint32_t kOkCancel = 0x00000001;
inline constexpr std::uint32_t kAbortRetryIgnore = 0x00000002;
inline constexpr std::uint32_t kYesNoCancel = 0x00000003;
inline constexpr std::uint32_t kYesNo = 0x00000004;
inline constexpr std::uint32_t kRetryCancel = 0x00000005;
inline constexpr std::uint32_t kTypeMask = 0x0000000F;
inline constexpr std::uint32_t kIconStop = 0x00000010;
inline constexpr std::uint32_t kIconHand = 0x00000010;
inline constexpr std::uint32_t kIconQuestion = 0x00000020;
inline constexpr std::uint32_t kIconExclamation = 0x00000030;
inline constexpr std::uint32_t kIconInformation = 0x00000040;
inline constexpr std::uint32_t kIconMask = 0x000000F0;
inline constexpr std::uint32_t kDefButton1 = 0x00000000;
inline constexpr std::uint32_t kDefButton2 = 0x00000100;
inline constexpr std::uint32_t kDefButton3 = 0x00000200;
inline constexpr std::uint32_t kDefMask = 0x00000F00;
inline constexpr std::uint32_t kApplModal = 0x00000000;
inline constexpr std::uint32_t kSystemModal = 0x00001000;
inline constexpr std::uint32_t kTaskModal = 0x00002000;
inline constexpr std::uint32_t kSetForeground = 0x00010000;
inline constexpr std::uint32_t kTopmost = 0x00040000;
/// MessageBeep's "simple beep" (0xFFFFFFFF).
inline constexpr std::uint32_t kSimpleBeep = 0xFFFFFFFF;
}  // namespace mb

/// Dialog box command ids (IDOK ... IDNO), also MessageBox's results.
namespace id {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAbort = 3;
inline constexpr int kRetry = 4;
inline constexpr int kIgnore = 5;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
/// The id of controls that need none (IDC_STATIC).
inline constexpr int kStatic = -1;
}  // namespace id

/// System cursors for LoadCursor (IDC_*).
namespace idc {
inline constexpr std::uint32_t kArrow = 32512;
inline constexpr std::uint32_t kIBeam = 32513;
inline constexpr std::uint32_t kWait = 32514;
inline constexpr std::uint32_t kAppStarting = 32650;
}  // namespace idc

/// GetSystemMetrics indexes (SM_*).
namespace sm {
inline constexpr int kCxScreen = 0;
inline constexpr int kCyScreen = 1;
inline constexpr int kCxVScroll = 2;
inline constexpr int kCyHScroll = 3;
inline constexpr int kCyCaption = 4;
inline constexpr int kCxBorder = 5;
inline constexpr int kCyBorder = 6;
inline constexpr int kCxHScroll = 21;
}  // namespace sm

/// GetDeviceCaps indexes.
namespace caps {
inline constexpr int kHorzRes = 8;
inline constexpr int kVertRes = 10;
inline constexpr int kBitsPixel = 12;
inline constexpr int kLogPixelsX = 88;
inline constexpr int kLogPixelsY = 90;
}  // namespace caps

/// Names of the system's window classes: the dialog class and the controls.
namespace wc {
inline constexpr const char* kDialog = "#32770";
inline constexpr const char* kStatic = "STATIC";
inline constexpr const char* kButton = "BUTTON";
inline constexpr const char* kEdit = "EDIT";
inline constexpr const char* kListBox = "LISTBOX";
inline constexpr const char* kProgress = "msctls_progress32";
inline constexpr const char* kComboBox = "COMBOBOX";
inline constexpr const char* kUpDown = "msctls_updown32";
inline constexpr const char* kListView = "SysListView32";
}  // namespace wc

/// MAKELONG, LOWORD, HIWORD and MAKEWPARAM, for the packed parameters of messages.
inline constexpr std::uint32_t MakeLong(std::uint32_t low, std::uint32_t high) {
  return (low & 0xFFFF) | ((high & 0xFFFF) << 16);
}
inline constexpr std::uint16_t LoWord(std::uintptr_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFF);
}
inline constexpr std::uint16_t HiWord(std::uintptr_t value) {
  return static_cast<std::uint16_t>((value >> 16) & 0xFFFF);
}
inline constexpr std::uintptr_t MakeWParam(std::uint32_t low, std::uint32_t high) {
  return MakeLong(low, high);
}
inline constexpr std::intptr_t MakeLParam(std::uint32_t low, std::uint32_t high) {
  return static_cast<std::intptr_t>(MakeLong(low, high));
}

}  // namespace plat
