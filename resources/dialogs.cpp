/*
 * Builds each dialog template once, on the first call of its function, as a function-local static
 * filled by a lambda, and returns a const reference to it that every caller shares. Each template
 * takes its id from the matching namespace in dialogs.h, may set a style and a title, gives its
 * size in dialog units and lists its items. An item reads: class, control id, text, x, y, width,
 * height, style, a value that is 0 everywhere here, and a flag that is true only on the two items
 * dialogs.h calls hidden. Controls the code never addresses use plat::id::kStatic as their id.
 */
#include "resources/dialogs.h"

#include "platform/list_view.h"

namespace cfx {

// Both controls are created empty, so whatever the dialog shows comes from calls made after it
// opens.
const plat::DialogTemplate& RemovalProgressDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = removal_dialog::kId;
    // Unlike 110, 102 and 104 this style has no modal frame.
    t.style = plat::ws::kPopup | plat::ws::kCaption | plat::ws::kSysMenu;
    // The controls start at x 7 and are 188 wide, leaving 7 units on each side: 7 + 188 + 7 = 202.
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

// No style or title is set, so both stay as a default DialogTemplate has them.
const plat::DialogTemplate& DescriptionDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = description_dialog::kId;
    t.cx = 286;
    t.cy = 78;
    // The edit is 272 wide, the 286-unit width less 7 on each side. OK ends at 139 and Cancel
    // starts at 145, a 6-unit gap.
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
    // Adds a modal frame to the popup, caption and system menu.
    t.style = plat::ws::kPopup | plat::ws::kCaption | plat::ws::kSysMenu | plat::ds::kModalFrame;
    t.cx = 338;
    t.cy = 205;
    t.title = "Select Drive(s) to Monitor";
    // The explanatory text is a read-only multi-line edit with no tab stop, so Tab moves only
    // between the list and the two buttons.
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
    // Neither button here has plat::id::kOk or plat::id::kCancel: both carry the dialog's own ids.
    t.style = plat::ws::kPopup | plat::ws::kCaption | plat::ds::kModalFrame;
    t.cx = 282;
    t.cy = 103;
    // The check box is 18 units high, more than the 8 of the one-line labels, to leave room for
    // its long text; an automatic check box flips its own state when clicked.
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
    // kNoIntegralHeight keeps the list box at exactly 72 units instead of rounding it to whole
    // lines; kNoSel keeps lines from being selected.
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

const plat::DialogTemplate& LimitsDialog() {
  static const plat::DialogTemplate dialog = [] {
    using namespace limits_dialog;
    // es::kNumber lets the edits take digits only; the three numeric edits share this style.
    constexpr std::uint32_t kNumberEdit =
        plat::es::kRight | plat::es::kNumber | plat::ws::kBorder | plat::ws::kTabStop;
    // One spin style for all three up-down controls.
    constexpr std::uint32_t kSpin = plat::uds::kSetBuddyInt | plat::uds::kAlignRight |
                                    plat::uds::kAutoBuddy | plat::uds::kArrowKeys |
                                    plat::uds::kNoThousands;
    constexpr std::uint32_t kFigure = plat::ss::kRight;
    // Shorthands that only shorten the item table below.
    const char* const kStatic = plat::wc::kStatic;
    // Several labels share this id, so it cannot pick out any single one of them.
    constexpr int kNoId = plat::id::kStatic;
    plat::DialogTemplate t;
    t.id = kId;
    // The group boxes run from x 7 to 248, leaving 7 units at the right of the 255-unit width.
    t.cx = 255;
    // OK and Cancel sit at y 197 and are 14 high, ending at 211, 7 units above the bottom.
    t.cy = 218;
    // Each up-down must come right after its edit in this list: auto buddy takes the control
    // before it. Its 0, 0 position is replaced when it attaches to the edit. The "MB" labels sit
    // at the end so that none falls between an edit and its spin.
    t.items = {
        {kStatic, kNoId, "Select Drive:", 7, 9, 55, 8, 0, 0, false},
        {plat::wc::kComboBox, kDrives, "", 62, 7, 186, 60,
         plat::cbs::kDropDownList | plat::ws::kVScroll | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, kSpaceLimitGroup, "", 7, 26, 241, 62, plat::bs::kGroupBox, 0, false},
        {kStatic, kNoId, "Space Limit for Checkpoints:", 15, 40, 115, 8, 0, 0, false},
        {plat::wc::kEdit, kSpaceLimit, "", 135, 38, 60, 12, kNumberEdit, 0, false},
        {plat::wc::kUpDown, kSpaceLimitSpin, "", 0, 0, 10, 12, kSpin, 0, false},
        {kStatic, kNoId, "Space Used by Checkpoints:", 15, 55, 115, 8, 0, 0, false},
        {kStatic, kCheckpointSpace, "", 135, 55, 50, 8, kFigure, 0, false},
        {kStatic, kNoId, "Total Disk Capacity:", 15, 70, 115, 8, 0, 0, false},
        {kStatic, kCapacity, "", 135, 70, 50, 8, kFigure, 0, false},
        {plat::wc::kButton, kMinFreeGroup, "", 7, 94, 241, 47, plat::bs::kGroupBox, 0, false},
        {kStatic, kNoId, "Minimum Free Space:", 15, 108, 115, 8, 0, 0, false},
        {plat::wc::kEdit, kMinFree, "", 135, 106, 60, 12, kNumberEdit, 0, false},
        {plat::wc::kUpDown, kMinFreeSpin, "", 0, 0, 10, 12, kSpin, 0, false},
        {kStatic, kNoId, "Current Free Space:", 15, 123, 115, 8, 0, 0, false},
        {kStatic, kFreeSpace, "", 135, 123, 50, 8, kFigure, 0, false},
        {plat::wc::kButton, kNoId, "Checkpoint Space Limit Exception for All Drives", 7, 147, 241,
         42, plat::bs::kGroupBox, 0, false},
        {kStatic, kNoId, "Keep Checkpoints less than ", 15, 161, 110, 8, 0, 0, false},
        {plat::wc::kEdit, kKeepDays, "", 127, 159, 30, 12, kNumberEdit, 0, false},
        {plat::wc::kUpDown, kKeepDaysSpin, "", 0, 0, 10, 12, kSpin, 0, false},
        {kStatic, kNoId, "day(s) old if Free Space is", 15, 175, 110, 8, 0, 0, false},
        {kStatic, kNoId, "available.", 127, 175, 50, 8, 0, 0, false},
        {plat::wc::kButton, plat::id::kOk, "OK", 70, 197, 50, 14,
         plat::bs::kDefPushButton | plat::ws::kTabStop, 0, false},
        {plat::wc::kButton, plat::id::kCancel, "Cancel", 135, 197, 50, 14,
         plat::bs::kPushButton | plat::ws::kTabStop, 0, false},
        {kStatic, kNoId, "MB", 200, 40, 15, 8, 0, 0, false},
        {kStatic, kNoId, "MB", 200, 55, 15, 8, 0, 0, false},
        {kStatic, kNoId, "MB", 200, 70, 15, 8, 0, 0, false},
        {kStatic, kNoId, "MB", 200, 108, 15, 8, 0, 0, false},
        {kStatic, kNoId, "MB", 200, 123, 15, 8, 0, 0, false},
    };
    return t;
  }();
  return dialog;
}

// No style or title is set, so both keep a default DialogTemplate's values.
const plat::DialogTemplate& CheckDialog() {
  static const plat::DialogTemplate dialog = [] {
    plat::DialogTemplate t;
    t.id = check_dialog::kId;
    t.cx = 232;
    t.cy = 74;
    // Cancel starts at 91 and is 50 wide; its middle, 116, is the middle of the 232-unit width.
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
    // The buttons carry plat::id::kOk and plat::id::kCancel; "Run ScanDisk" is 60 wide, 10 more
    // than Cancel, for its longer caption.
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
    // The title "Dialog" is what the dialog shows if no caption is set later.
    t.title = "Dialog";
    t.cx = 250;
    t.cy = 96;
    // Done runs from x 97 to 153, overlapping both Create Disk (64 to 120) and Cancel (130 to
    // 186); the progress bar and Done are the two items marked true.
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
    // The buttons come first in the list and the text and check box after them. Apply is disabled
    // from the start by its ws::kDisabled style, and the 10-unit check box at y 66 sits just below
    // the text, which ends at 63.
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
