// The library's dialog templates, as data for the machine's dialog calls: one function per
// dialog, returning its template, and the ids of the controls the library's code addresses.
#pragma once

#include "platform/ui.h"

namespace cfx {

/// Dialog 109, the removal progress: 202 x 69 dialog units, a caption and a system menu, no
/// buttons; a progress bar and a centred line of text. Its caption is set when it opens.
namespace removal_dialog {
inline constexpr int kId = 109;
inline constexpr int kBar = 1020;   ///< progress bar, 7, 51, 188 x 11
inline constexpr int kText = 1021;  ///< static text, centred, 7, 21, 188 x 14
}  // namespace removal_dialog

/// The template of dialog 109.
const plat::DialogTemplate& RemovalProgressDialog();

/// Dialog 105, the checkpoint description ("New Checkpoint", its caption set when it opens):
/// 286 x 78 dialog units, a label, the description's edit and OK and Cancel.
namespace description_dialog {
inline constexpr int kId = 105;
inline constexpr int kEdit = 1016;  ///< edit, auto horizontal scroll, border, tab stop
}  // namespace description_dialog

/// The template of dialog 105.
const plat::DialogTemplate& DescriptionDialog();

/// Dialog 110, "Select Drive(s) to Monitor": 338 x 205 dialog units, modal, the explanatory
/// text, the list of drives and "&Next >" (default) and Cancel.
namespace drive_selection_dialog {
inline constexpr int kId = 110;
inline constexpr int kNext = 1;     ///< default push button "&Next >" (IDOK)
inline constexpr int kList = 1022;  ///< list view, report style, border, 7, 84, 324 x 92
inline constexpr int kText = 1023;  ///< read-only multi-line edit, 7, 7, 324 x 70
}  // namespace drive_selection_dialog

/// The template of dialog 110.
const plat::DialogTemplate& DriveSelectionDialog();

/// Dialog 102, the limits-exceeded question (its caption set when it opens): 282 x 103 dialog
/// units without a close box, the message, a check box that turns the question off, and
/// "Discard" (default) and "Change Limits".
namespace confirm_discard_dialog {
inline constexpr int kId = 102;
inline constexpr int kText = 1003;          ///< static text: the message and the checkpoints
inline constexpr int kDontAsk = 1002;       ///< automatic check box
inline constexpr int kChangeLimits = 1011;  ///< push button
inline constexpr int kDiscard = 1012;       ///< default push button
}  // namespace confirm_discard_dialog

/// The template of dialog 102.
const plat::DialogTemplate& ConfirmDiscardDialog();

/// Dialog 104, the status window of the emergency discard (modeless, its caption set when it
/// opens): 374 x 107 dialog units, a list of report lines and OK.
namespace status_dialog {
inline constexpr int kId = 104;
inline constexpr int kLines = 1015;  ///< list box: unsorted, no selection, both scroll bars
}  // namespace status_dialog

/// The template of dialog 104.
const plat::DialogTemplate& StatusDialog();

/// Dialog 103, the limits dialog (its caption set when it opens): 255 x 218 dialog units, the
/// drive list, a group for the checkpoint space limit, one for the free space limit, one for
/// the keep days, and OK (default) and Cancel. Each figure in MB has an "MB" after it.
namespace limits_dialog {
inline constexpr int kId = 103;
inline constexpr int kDrives = 1004;           ///< drop-down combo box
inline constexpr int kSpaceLimit = 1005;       ///< number edit, right-aligned, MB
inline constexpr int kMinFree = 1006;          ///< number edit, right-aligned, MB
inline constexpr int kSpaceLimitSpin = 1008;   ///< spin button of kSpaceLimit
inline constexpr int kMinFreeSpin = 1009;      ///< spin button of kMinFree
inline constexpr int kCapacity = 1013;         ///< static: the drive's capacity, MB
inline constexpr int kFreeSpace = 1014;        ///< static: its free space, MB
inline constexpr int kCheckpointSpace = 1015;  ///< static: the space its checkpoints use, MB
inline constexpr int kKeepDays = 1028;         ///< number edit
inline constexpr int kKeepDaysSpin = 1029;     ///< spin button of kKeepDays
inline constexpr int kSpaceLimitGroup = 1030;  ///< group box, captioned with the drive letter
inline constexpr int kMinFreeGroup = 1031;     ///< group box, captioned with the drive letter
}  // namespace limits_dialog

/// The template of dialog 103. Each spin button follows its edit, takes it as its buddy, sits
/// inside its right edge, writes its number into it and answers the arrow keys.
const plat::DialogTemplate& LimitsDialog();

/// Dialog 101, the pre-restore check: 232 x 74 dialog units, a caption and a system menu, no
/// title in the template (it is set when the dialog opens); a text line, a progress bar and
/// Cancel.
namespace check_dialog {
inline constexpr int kId = 101;
inline constexpr int kBar = 1000;   ///< progress bar, 7, 33, 218 x 11, range 0 to 100
inline constexpr int kText = 1001;  ///< static text, 7, 7, 218 x 20
}  // namespace check_dialog

/// The template of dialog 101.
const plat::DialogTemplate& CheckDialog();

/// Dialog 112, a disk error found by the check (its caption set when it opens): 232 x 74 dialog
/// units, the text and the buttons "Run ScanDisk" (id 1, default) and "Cancel" (id 2).
namespace disk_error_dialog {
inline constexpr int kId = 112;
inline constexpr int kText = 1026;  ///< static text, 7, 7, 218 x 36
}  // namespace disk_error_dialog

/// The template of dialog 112.
const plat::DialogTemplate& DiskErrorDialog();

/// Dialog 106, the boot disk ("Dialog", its caption set when it opens): 250 x 96 dialog units,
/// a text, a hidden progress bar, "Create Disk" and "Cancel", and "Done" hidden in the middle.
namespace boot_disk_dialog {
inline constexpr int kId = 106;
inline constexpr int kCreateDisk = 1;  ///< default push button
inline constexpr int kCancel = 2;
inline constexpr int kDone = 3;     ///< hidden
inline constexpr int kText = 1025;  ///< static text, 7, 7, 236 x 56
inline constexpr int kBar = 1024;   ///< progress bar, hidden, not used
}  // namespace boot_disk_dialog

/// The template of dialog 106.
const plat::DialogTemplate& BootDiskDialog();

/// Dialog 108, the boot disk reminder ("Dialog", its caption set when it opens): 260 x 106
/// dialog units, a text, the check box that turns the reminder off, and "Create Disk",
/// "Cancel" and "Apply" (disabled).
namespace reminder_dialog {
inline constexpr int kId = 108;
inline constexpr int kCreateDisk = 1;  ///< default push button
inline constexpr int kCancel = 2;
inline constexpr int kApply = 3;          ///< disabled
inline constexpr int kText = 1027;        ///< static text, empty, 7, 7, 246 x 56
inline constexpr int kNoReminder = 1019;  ///< automatic check box
}  // namespace reminder_dialog

/// The template of dialog 108.
const plat::DialogTemplate& ReminderDialog();

}  // namespace cfx
