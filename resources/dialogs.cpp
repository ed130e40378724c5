#include "resources/dialogs.h"

#include "platform/list_view.h"

namespace cfx {

const plat::DialogTemplate& RemovalProgressDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = removal_dialog::kId;
    t.style = plat::ws::kPopup | plat::ws::kCaption | plat::ws::kSysMenu;
    t.cx = 202;
    t.cy = 69;
    t.items = {
        {plat::wc::kProgress, removal_dialog::kBar, "", 7, 51, 188, 11, 0, 0, false},
        {plat::wc::kStatic, removal_dialog::kText, "", 7, 21, 188, 14, plat::ss::kCenter, 0, false},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& DescriptionDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = description_dialog::kId;
    t.cx = 286;
    t.cy = 78;
    t.items = {
        {plat::wc::kStatic, plat::id::kStatic, "Checkpoint Description:", 7, 7, 93, 8, 0, 0, false},
        {plat::wc::kEdit, description_dialog::kEdit, "", 7, 24, 272, 14,
         plat::es::kAutoHScroll | plat::ws::kBorder | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, plat::id::kOk, "OK", 89, 56, 50, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, plat::id::kCancel, "Cancel", 145, 56, 50, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& DriveSelectionDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = drive_selection_dialog::kId;
    t.style = plat::ws::kPopup | plat::ws::kCaption | plat::ws::kSysMenu | plat::ds::kModalFrame;
    t.cx = 338;
    t.cy = 205;
    t.title = "Select Drive(s) to Monitor";
    t.items = {
        {plat::wc::kEdit, drive_selection_dialog::kText, "", 7, 7, 324, 70,
         plat::es::kMultiline | plat::es::kReadOnly, 0, false},
        {plat::wc::kListView, drive_selection_dialog::kList, "", 7, 84, 324, 92,
         plat::lvs::kReport | plat::ws::kBorder | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, drive_selection_dialog::kNext, "&Next >", 225, 184, 50, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, plat::id::kCancel, "Cancel", 281, 184, 50, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& ConfirmDiscardDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = confirm_discard_dialog::kId;
    t.style = plat::ws::kPopup | plat::ws::kCaption | plat::ds::kModalFrame;
    t.cx = 282;
    t.cy = 103;
    t.items = {
        {plat::wc::kStatic, confirm_discard_dialog::kText, "", 7, 7, 268, 48, 0, 0, false},
        {plat::wc::kButton, confirm_discard_dialog::kDontAsk,
         "Don't show me this dialog again; discard Checkpoints automatically when my limits "
         "have been exceeded.",
         7, 59, 268, 18, plat::bs::kAutoCheckBox | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, confirm_discard_dialog::kDiscard, "Discard", 85, 82, 50, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, confirm_discard_dialog::kChangeLimits, "Change Limits", 147, 82, 50, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& StatusDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = status_dialog::kId;
    t.style = plat::ws::kPopup | plat::ws::kCaption | plat::ds::kModalFrame;
    t.cx = 374;
    t.cy = 107;
    t.items = {
        {plat::wc::kListBox, status_dialog::kLines, "", 7, 7, 360, 72,
         plat::lbs::kNoSel | plat::lbs::kNoIntegralHeight | plat::ws::kVScroll |
             plat::ws::kHScroll | plat::ws::kBorder,
         0, false},
        {plat::wc::kButton, plat::id::kOk, "OK", 162, 86, 50, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& CheckDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = check_dialog::kId;
    t.cx = 232;
    t.cy = 74;
    t.items = {
        {plat::wc::kStatic, check_dialog::kText, "", 7, 7, 218, 20, 0, 0, false},
        {plat::wc::kProgress, check_dialog::kBar, "", 7, 33, 218, 11, 0, 0, false},
        {plat::wc::kButton, plat::id::kCancel, "Cancel", 91, 53, 50, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& DiskErrorDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = disk_error_dialog::kId;
    t.cx = 232;
    t.cy = 74;
    t.items = {
        {plat::wc::kStatic, disk_error_dialog::kText, "", 7, 7, 218, 36, 0, 0, false},
        {plat::wc::kButton, plat::id::kOk, "Run ScanDisk", 55, 53, 60, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, plat::id::kCancel, "Cancel", 121, 53, 50, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& BootDiskDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = boot_disk_dialog::kId;
    t.title = "Dialog";
    t.cx = 250;
    t.cy = 96;
    t.items = {
        {plat::wc::kStatic, boot_disk_dialog::kText, "Please insert a disk in drive A:.", 7, 7, 236,
         56, 0, 0, false},
        {plat::wc::kProgress, boot_disk_dialog::kBar, "", 7, 64, 236, 8, 0, 0, true},
        {plat::wc::kButton, boot_disk_dialog::kCreateDisk, "Create Disk", 64, 76, 56, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, boot_disk_dialog::kCancel, "Cancel", 130, 76, 56, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, boot_disk_dialog::kDone, "Done", 97, 76, 56, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, true},
    };
    return t;
  }();
  return dialog;
}

const plat::DialogTemplate& ReminderDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = reminder_dialog::kId;
    t.title = "Dialog";
    t.cx = 260;
    t.cy = 106;
    t.items = {
        {plat::wc::kButton, reminder_dialog::kCreateDisk, "Create Disk", 40, 86, 56, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, reminder_dialog::kCancel, "Cancel", 102, 86, 56, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, reminder_dialog::kApply, "Apply", 164, 86, 56, 14,
         plat::bs::kPushButton | plat::ws::kTabStop | plat::ws::kDisabled, 0, false},
        {plat::wc::kStatic, reminder_dialog::kText, "", 7, 7, 246, 56, 0, 0, false},
        {plat::wc::kButton, reminder_dialog::kNoReminder,
         "Don't remind me to make an Emergency Boot Disk anymore.", 7, 66, 246, 10,
         plat::bs::kAutoCheckBox | plat::ws::kTabStop, 0, false},
    };
    return t;
  }();
  return dialog;
}

}  // namespace cfx
