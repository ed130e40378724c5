/*
 * Carries out a user's actions on a dialog or message box by sending the box and its controls the
 * messages that the system's own input would send, and writes each action to the log through Note.
 * Most actions follow one path: Control finds the child by id, a snapshot of it is taken,
 * Reachable turns away hidden or disabled controls, a "  > " line is noted, and only then are
 * messages sent. Most refusals are noted as a "  ! " line and return false. Desktop is the only
 * state the methods share. The list-view actions look the list up again through ListView each
 * time, so they act on its state at that moment.
 */
#include "platform/standin/user_hands.h"

#include <cctype>
#include <string>

#include "platform/list_view.h"
#include "platform/standin/desktop.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/list_view.h"
#include "platform/standin/machine.h"
#include "platform/standin/spin_button.h"
#include "platform/standin/ui_transcript.h"

namespace plat::standin {

namespace {

// Counts every window of button kind except group boxes, so check boxes and radio buttons can also
// be pressed by caption or id.
bool IsPushButton(const Window& w) {
  std::uint32_t type = w.style & bs::kTypeMask;
  return w.kind == WindowKind::kButton && type != bs::kGroupBox;
}

}  // namespace

void UserHands::Note(std::string_view line) {
  desktop_.Log(line);
}

// When the box has no child `id`, notes "  ! <action>: no control <id>" and returns HWnd::kNone,
// which every caller checks before going on.
HWnd UserHands::Control(HWnd box, int id, std::string_view action) {
  HWnd control = desktop_.GetDlgItem(box, id);
  if (control == HWnd::kNone) {
    Note("  ! " + std::string(action) + ": no control " + std::to_string(id));
  }
  return control;
}

// A control that is both hidden and disabled is reported as hidden, since the message tests
// visibility first.
bool UserHands::Reachable(const Window& control, std::string_view action) {
  if ((control.style & ws::kVisible) && !(control.style & ws::kDisabled)) return true;
  Note("  ! " + std::string(action) + " " + std::to_string(control.id) + " is " +
       ((control.style & ws::kVisible) ? "disabled" : "hidden"));
  return false;
}

// A button given as a number (IsNumber) is matched by id only, never by caption, so "1" finds id 1
// even when another button is captioned "1".
bool UserHands::Press(HWnd box, std::string_view button) {
  std::shared_ptr<const Window> found;
  // A later match replaces the one held only while that one is hidden or disabled. With "OK" as
  // hidden id 1 and then enabled id 12, id 12 is pressed; with both enabled, id 1 is kept.
  for (const auto& child : desktop_.Children(box)) {
    if (!IsPushButton(*child)) continue;
    bool named = IsNumber(button) ? std::to_string(child->id) == button
                                  : EqualsNoCase(WithoutAmpersands(child->text), button);
    if (!named) continue;
    // Of buttons with the same name, one that can be pressed.
    if (!found || ((found->style & (ws::kDisabled)) || !(found->style & ws::kVisible))) {
      found = child;
    }
  }
  if (!found) {
    Note("  ! no button " + Quote(button));
    return false;
  }
  // The checks below run on the chosen button, so a name whose matches are all unreachable is
  // refused with the reason of the last match held.
  std::string name = std::to_string(found->id) + " " + Quote(found->text);
  if (!(found->style & ws::kVisible)) {
    Note("  ! button " + name + " is hidden");
    return false;
  }
  if (found->style & ws::kDisabled) {
    Note("  ! button " + name + " is disabled");
    return false;
  }
  Note("  > press " + name);
  // bm::kClick lets the button itself carry out its click, as a mouse click does, so the dialog
  // hears of it the usual way.
  desktop_.SendMessage(found->handle, bm::kClick, 0, 0);
  return true;
}

// For a message box, the last button whose type is bs::kDefPushButton wins, because the loop does
// not stop at the first one. A dialog is asked through dm::kGetDefId, and an answer whose high
// word is not dm::kHasDefId leaves id::kOk.
bool UserHands::PressDefault(HWnd box) {
  std::shared_ptr<Box> record = desktop_.BoxOf(box);
  int id = id::kOk;
  if (record && record->messageBox) {
    for (const auto& child : desktop_.Children(box)) {
      if (child->kind == WindowKind::kButton &&
          (child->style & bs::kTypeMask) == bs::kDefPushButton) {
        id = static_cast<int>(child->id);
      }
    }
  } else {
    auto defId = static_cast<std::uintptr_t>(desktop_.SendMessage(box, dm::kGetDefId, 0, 0));
    // Example: an answer with dm::kHasDefId in the high word and 2 in the low word gives id 2.
    if (HiWord(defId) == dm::kHasDefId) id = LoWord(defId);
  }
  // This only checks that the id names a button. Press looks it up again by id and refuses it when
  // it is hidden or disabled, so a default button can be noted and still not be pressed.
  HWnd button = desktop_.GetDlgItem(box, id);
  auto window = desktop_.Snapshot(button);
  if (!window || window->kind != WindowKind::kButton) {
    Note("  ! no default button");
    return false;
  }
  Note("  > default button");
  return Press(box, std::to_string(id));
}

// A message box is answered with the first of Cancel, No, OK and Abort that it has. A message box
// with none of these gets no note and no input.
void UserHands::CancelPath(HWnd box, bool unscripted) {
  const std::string note = unscripted ? "  ! unscripted: cancel path" : "  > cancel path";
  std::shared_ptr<Box> record = desktop_.BoxOf(box);
  if (record && record->messageBox) {
    for (int id : {id::kCancel, id::kNo, id::kOk, id::kAbort}) {
      if (desktop_.GetDlgItem(box, id) != HWnd::kNone) {
        Note(note);
        Press(box, std::to_string(id));
        return;
      }
    }
    return;
  }
  Note(note + " (Escape)");
  // A dialog gets the wm::kCommand that the Escape key produces, id::kCancel with bn::kClicked,
  // whether or not it has a Cancel button. lParam is that button's handle, which is zero when
  // there is none.
  desktop_.SendMessage(box, wm::kCommand, MakeWParam(id::kCancel, bn::kClicked),
                       static_cast<std::intptr_t>(desktop_.GetDlgItem(box, id::kCancel)));
}

bool UserHands::Type(HWnd box, int id, std::string_view text) {
  HWnd control = Control(box, id, "type");
  if (control == HWnd::kNone) return false;
  // When no snapshot can be taken, the text is typed without the reachability check.
  if (auto window = desktop_.Snapshot(control); window && !Reachable(*window, "type")) {
    return false;
  }
  Note("  > type " + std::to_string(id) + " " + Quote(text));
  // The user clicks at the end of the text and types there.
  desktop_.SetFocus(control);
  // Selecting from the text's length to itself puts the caret after the last character. Typing
  // "abc" into "Initial text" (12 characters) selects 12 to 12 and ends with "Initial textabc".
  auto length =
      static_cast<std::uintptr_t>(desktop_.SendMessage(control, wm::kGetTextLength, 0, 0));
  desktop_.SendMessage(control, em::kSetSel, length, static_cast<std::intptr_t>(length));
  for (char c : text) {
    // Each byte goes through unsigned char, so bytes from 0x80 up reach the control as 128 to 255
    // rather than sign-extended. lParam 1 is the repeat count of a single key press.
    desktop_.SendMessage(control, wm::kChar, static_cast<unsigned char>(c), 1);
  }
  return true;
}

bool UserHands::SetText(HWnd box, int id, std::string_view text) {
  HWnd control = Control(box, id, "set");
  if (control == HWnd::kNone) return false;
  auto window = desktop_.Snapshot(control);
  if (window && !Reachable(*window, "set")) return false;
  Note("  > set " + std::to_string(id) + " " + Quote(text));
  desktop_.SetFocus(control);
  // A string_view need not end in a zero, so the text is copied into a std::string whose c_str()
  // can be handed to em::kReplaceSel.
  std::string copy(text);
  if (window && window->kind == WindowKind::kEdit) {
    // Selection 0 to -1 covers the whole text, so the replace overwrites all of it, as a paste
    // after select-all does. wParam 1 lets it be undone.
    desktop_.SendMessage(control, em::kSetSel, 0, -1);
    desktop_.SendMessage(control, em::kReplaceSel, 1,
                         reinterpret_cast<std::intptr_t>(copy.c_str()));
  } else {
    // Controls other than edits, and controls with no snapshot, have their text set directly.
    desktop_.SetWindowText(control, copy);
  }
  return true;
}

bool UserHands::SetCheck(HWnd box, int id, bool checked) {
  HWnd control = Control(box, id, checked ? "check" : "uncheck");
  if (control == HWnd::kNone) return false;
  std::uint32_t want = checked ? bst::kChecked : bst::kUnchecked;
  Note(std::string("  > ") + (checked ? "check " : "uncheck ") + std::to_string(id));
  // The action is noted even when the box already has the wanted state; in that case nothing is
  // sent.
  if (desktop_.SendMessage(control, bm::kGetCheck, 0, 0) == static_cast<std::intptr_t>(want)) {
    return true;
  }
  desktop_.SendMessage(control, bm::kClick, 0, 0);
  // The click is what lets the dialog hear of the change. When the click leaves the box in another
  // state, bm::kSetCheck puts it in the wanted one.
  if (desktop_.SendMessage(control, bm::kGetCheck, 0, 0) != static_cast<std::intptr_t>(want)) {
    desktop_.SendMessage(control, bm::kSetCheck, want, 0);
  }
  return true;
}

bool UserHands::Pick(HWnd box, int id, std::string_view entry) {
  HWnd control = Control(box, id, "pick");
  if (control == HWnd::kNone) return false;
  auto window = desktop_.Snapshot(control);
  // A list view is matched by FindListViewRow and handed to PickRow, which looks the control up
  // again.
  if (window && window->kind == WindowKind::kListView) {
    std::optional<std::size_t> row = FindListViewRow(*window, entry);
    if (!row) {
      Note("  ! pick " + std::to_string(id) + ": no row " + Quote(entry));
      return false;
    }
    return PickRow(box, id, *row);
  }
  const bool combo = window && window->kind == WindowKind::kComboBox;
  if (!window || (window->kind != WindowKind::kListBox && !combo)) {
    Note("  ! pick: control " + std::to_string(id) + " is not a list");
    return false;
  }
  if (!Reachable(*window, "pick")) return false;
  std::intptr_t index = -1;
  // Text matches come first; a number is read as an index only when no entry contains `entry`.
  // With entries "Drive A" and "Drive C", "c" picks 1, and "1" also picks 1 unless some entry
  // contains "1".
  for (std::size_t i = 0; i < window->items.size() && index < 0; ++i) {
    if (ContainsNoCase(window->items[i], entry)) index = static_cast<std::intptr_t>(i);
  }
  if (index < 0 && IsNumber(entry)) {
    std::intptr_t n = std::stol(std::string(entry));
    // An index outside 0 to size-1 counts as no match and is noted below.
    if (n >= 0 && static_cast<std::size_t>(n) < window->items.size()) index = n;
  }
  if (index < 0) {
    Note("  ! pick " + std::to_string(id) + ": no entry " + Quote(entry));
    return false;
  }
  Note("  > pick " + std::to_string(id) + " " + std::to_string(index) + " " +
       Quote(window->items[static_cast<std::size_t>(index)]));
  desktop_.SetFocus(control);
  SelectEntry(box, *window, index);
  return true;
}

// Setting the selection by message does not tell the dialog. So afterwards it is sent the
// wm::kCommand that carries the control id and the change code, with lParam the list's handle.
void UserHands::SelectEntry(HWnd box, const Window& list, std::intptr_t index) {
  // A combo box always tells its dialog of the user's choice, a list box when it asks to.
  const bool combo = list.kind == WindowKind::kComboBox;
  desktop_.SendMessage(list.handle, combo ? cb::kSetCurSel : lb::kSetCurSel,
                       static_cast<std::uintptr_t>(index), 0);
  if (combo || (list.style & lbs::kNotify)) {
    desktop_.SendMessage(
        box, wm::kCommand,
        MakeWParam(static_cast<std::uint32_t>(list.id), combo ? cbn::kSelChange : lbn::kSelChange),
        static_cast<std::intptr_t>(list.handle));
  }
}

// The loop runs |clicks| times, up for a positive count and down for a negative one. A count of 0
// is noted and sends nothing. The loop stops at the first click that ClickSpin refuses, and the
// method still returns true.
bool UserHands::Spin(HWnd box, int id, int clicks) {
  HWnd control = Control(box, id, "spin");
  if (control == HWnd::kNone) return false;
  auto window = desktop_.Snapshot(control);
  if (!window || window->kind != WindowKind::kSpin) {
    Note("  ! spin: control " + std::to_string(id) + " is not a spin button");
    return false;
  }
  if (!Reachable(*window, "spin")) return false;
  Note("  > spin " + std::to_string(id) + " " + std::to_string(clicks));
  for (int i = 0; i < (clicks < 0 ? -clicks : clicks); ++i) {
    if (!ClickSpin(desktop_, control, clicks > 0)) break;
  }
  return true;
}

std::shared_ptr<const Window> UserHands::ListView(HWnd box, int id, std::string_view action) {
  HWnd control = Control(box, id, action);
  if (control == HWnd::kNone) return nullptr;
  auto window = desktop_.Snapshot(control);
  if (!window || window->kind != WindowKind::kListView) {
    Note("  ! " + std::string(action) + ": control " + std::to_string(id) + " is not a list view");
    return nullptr;
  }
  return window;
}

// The row text is resolved to an index here; ClickRow then fetches the list again by id.
bool UserHands::Click(HWnd box, int id, std::string_view row, int x, bool doubleClick) {
  const char* action = doubleClick ? "dblclick" : "click";
  auto list = ListView(box, id, action);
  if (!list) return false;
  std::optional<std::size_t> found = FindListViewRow(*list, row);
  if (!found) {
    Note(std::string("  ! ") + action + " " + std::to_string(id) + ": no row " + Quote(row));
    return false;
  }
  return ClickRow(box, id, *found, x, doubleClick);
}

bool UserHands::PickRow(HWnd box, int id, std::size_t row) {
  auto list = ListView(box, id, "pick");
  // A row past the end returns false without a note.
  if (!list || row >= list->listView.items.size()) return false;
  const ListViewItem& item = list->listView.items[row];
  Note("  > pick " + std::to_string(id) + " " + std::to_string(row) + " " +
       Quote(item.texts.empty() ? std::string() : item.texts[0]));
  desktop_.SetFocus(list->handle);
  LvItem state;
  // The first kSetItemState goes to index -1 (every row) before state.state is set, taking focus
  // and selection from all rows. The second call gives both to `row` alone.
  state.stateMask = lvis::kFocused | lvis::kSelected;
  desktop_.SendMessage(list->handle, lvm::kSetItemState, static_cast<std::uintptr_t>(-1),
                       reinterpret_cast<std::intptr_t>(&state));
  state.state = lvis::kFocused | lvis::kSelected;
  desktop_.SendMessage(list->handle, lvm::kSetItemState, row,
                       reinterpret_cast<std::intptr_t>(&state));
  desktop_.SendMessage(list->handle, lvm::kEnsureVisible, row, 0);
  return true;
}

bool UserHands::ClickRow(HWnd box, int id, std::size_t row, int x, bool doubleClick) {
  const char* action = doubleClick ? "dblclick" : "click";
  auto list = ListView(box, id, action);
  if (!list || row >= list->listView.items.size()) return false;
  const ListViewItem& item = list->listView.items[row];
  Note(std::string("  > ") + action + " " + std::to_string(id) + " " + std::to_string(row) +
       " at " + std::to_string(x) + " " +
       Quote(item.texts.empty() ? std::string() : item.texts[0]));
  // kEnsureVisible may scroll the list and move the row, so a new snapshot is taken before the
  // point is worked out.
  desktop_.SendMessage(list->handle, lvm::kEnsureVisible, row, 0);
  list = desktop_.Snapshot(list->handle);
  if (!list) return false;
  // The mouse goes to the point; each button message carries its position.
  Point at = ListViewRowPoint(*list, row, x);
  Point screen = at;
  // ListViewRowPoint gives client coordinates, which the messages carry. The cursor is placed in
  // screen coordinates after ClientToScreen.
  desktop_.ClientToScreen(list->handle, screen);
  desktop_.SetCursorPos(screen.x, screen.y);
  const std::intptr_t where =
      MakeLParam(static_cast<std::uint32_t>(at.x), static_cast<std::uint32_t>(at.y));
  constexpr std::uintptr_t kLeftButton = 1;  // MK_LBUTTON: the button is down
  // The messages are posted, not sent, so the list handles them when its thread next takes
  // messages, as it does real mouse input. A double-click adds kLButtonDblClk and a second
  // kLButtonUp after the first pair, in the order the system produces them.
  desktop_.PostMessage(list->handle, wm::kLButtonDown, kLeftButton, where);
  desktop_.PostMessage(list->handle, wm::kLButtonUp, 0, where);
  if (doubleClick) {
    desktop_.PostMessage(list->handle, wm::kLButtonDblClk, kLeftButton, where);
    desktop_.PostMessage(list->handle, wm::kLButtonUp, 0, where);
  }
  return true;
}

bool UserHands::ChangeDisk(char letter, bool present) {
  // Example: ('a', false) notes "eject A" and writes media "0" to the "drive A" section.
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::string action = std::string(present ? "insert " : "eject ") + letter;
  Machine& machine = desktop_.machine();
  bool exists = false;
  {
    // The config lock is held only for the lookup and is released before SetConfigValue is called.
    std::lock_guard guard(machine.config_mutex());
    exists = machine.config().drive(letter) != nullptr;
  }
  if (!exists) {
    Note("  ! " + action + ": there is no drive " + letter + ":");
    return false;
  }
  Note("  > " + action);
  if (!machine.SetConfigValue(std::string("drive ") + letter, "media", present ? "1" : "0")) {
    Note("  ! " + action + ": machine.ini cannot be written");
    return false;
  }
  return true;
}

}  // namespace plat::standin
