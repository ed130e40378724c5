/*
 * Builds the transcript's text for message boxes and dialogs from what a Desktop reports: BoxOf
 * gives the box record, Snapshot gives a window's state and Children gives its controls.
 * DescribeOpened and DescribeClosed write a header naming the box through BoxName, followed by one
 * line per control from DescribeControl. DescribeChange writes either one control again or the
 * title, marked with "~". These three return an empty string when the handle belongs to no box.
 */
#include "platform/standin/ui_transcript.h"

#include <cstdio>

#include "platform/standin/desktop.h"
#include "platform/standin/list_view.h"

namespace plat::standin {

namespace {

// One control: its kind, id, text and state.
std::string DescribeControl(const Window& control, HWnd focus, bool inMessageBox) {
  // The two-space indent sets control lines under their box's header, and DescribeChange cuts it
  // off again.
  std::string line = "  ";
  std::string flags;
  std::string id = std::to_string(control.id);
  switch (control.kind) {
    case WindowKind::kStatic:
      // In a message box, a static is written as plain text without its id.
      line += inMessageBox ? "text" : "static " + id;
      if (control.style & ss::kCenterImage) flags += " centerimage";
      break;
    case WindowKind::kButton:
      switch (control.style & bs::kTypeMask) {
        case bs::kCheckBox:
        case bs::kAutoCheckBox:
        case bs::kRadioButton:
        case bs::kAutoRadioButton:
        case bs::k3State:
        case bs::kAuto3State:
          line += ((control.style & bs::kTypeMask) == bs::kRadioButton ||
                   (control.style & bs::kTypeMask) == bs::kAutoRadioButton)
                      ? "radio " + id
                      : "checkbox " + id;
          // A checked box reads "  checkbox 1003 "Verify" checked focus": kind and id, then the
          // quoted text, then the flags in the order they are added.
          flags += control.check == bst::kChecked         ? " checked"
                   : control.check == bst::kIndeterminate ? " indeterminate"
                                                          : " unchecked";
          break;
        case bs::kGroupBox:
          line += "group " + id;
          break;
        case bs::kDefPushButton:
          line += "button " + id;
          flags += " default";
          break;
        default:
          line += "button " + id;
      }
      break;
    case WindowKind::kEdit:
      line += "edit " + id;
      break;
    case WindowKind::kListBox:
      line += "list " + id;
      break;
    case WindowKind::kProgress:
      line += "progress " + id;
      break;
    case WindowKind::kComboBox:
      line += "combo " + id;
      break;
    case WindowKind::kSpin:
      line += "spin " + id;
      break;
    case WindowKind::kListView:
      line += "listview " + id + DescribeListView(control);
      break;
    default:
      // Kinds not listed are written with their window class name.
      line += control.windowClass->name + " " + id;
  }
  const bool hasEntries =
      control.kind == WindowKind::kListBox || control.kind == WindowKind::kComboBox;
  // A progress bar at 40 in a range of 0 to 100 adds " 40 of 0-100".
  if (control.kind == WindowKind::kProgress || control.kind == WindowKind::kSpin) {
    line += " " + std::to_string(control.pos) + " of " + std::to_string(control.rangeMin) + "-" +
            std::to_string(control.rangeMax);
  } else if (hasEntries) {
    // A single entry reads "1 entry", any other count "entries". Extent and selection appear only
    // when set, and each item follows on its own line, indented four spaces.
    line += " " + std::to_string(control.items.size()) +
            (control.items.size() == 1 ? " entry" : " entries");
    if (control.horizontalExtent != 0) {
      line += ", extent " + std::to_string(control.horizontalExtent);
    }
    if (control.curSel >= 0) line += ", selected " + std::to_string(control.curSel);
  } else if (control.kind != WindowKind::kListView) {
    line += " " + Quote(control.text);
  }
  if (!(control.style & ws::kVisible)) flags += " hidden";
  if (control.style & ws::kDisabled) flags += " disabled";
  // Focus is marked only when a focus handle was given; DescribeChange passes kNone.
  if (focus != HWnd::kNone && control.handle == focus) flags += " focus";
  line += flags;
  if (hasEntries) {
    for (const std::string& item : control.items) line += "\n    " + Quote(item);
  }
  if (control.kind == WindowKind::kListView) line += DescribeListViewLines(control);
  return line;
}

std::string DescribeControls(Desktop& desktop, HWnd dialog, bool inMessageBox) {
  std::string out;
  HWnd focus = desktop.GetFocus();  // boxes are described on their own thread
  for (const auto& child : desktop.Children(dialog)) {
    // Each control starts a new line, so the result follows straight after a header line.
    out += "\n" + DescribeControl(*child, focus, inMessageBox);
  }
  return out;
}

}  // namespace

std::string BoxName(Desktop& desktop, HWnd dialog) {
  std::shared_ptr<Box> box = desktop.BoxOf(dialog);
  auto window = desktop.Snapshot(dialog);
  // A window with no snapshot gets an empty quoted title, and a dialog with no box record is
  // numbered 0.
  std::string title = window ? Quote(window->text) : "\"\"";
  if (box && box->messageBox) return "message box " + title;
  return "dialog " + std::to_string(box ? box->templateId : 0) + " " + title;
}

std::string DescribeOpened(Desktop& desktop, HWnd dialog) {
  std::shared_ptr<Box> box = desktop.BoxOf(dialog);
  if (!box) return {};
  std::string out = BoxName(desktop, dialog) + " opened";
  if (box->messageBox) {
    out += " (" + MessageBoxKind(box->mbType) + ")";
  } else if (!box->modal) {
    out += " (modeless)";
  }
  return out + DescribeControls(desktop, dialog, box->messageBox);
}

std::string DescribeClosed(Desktop& desktop, HWnd dialog) {
  std::shared_ptr<Box> box = desktop.BoxOf(dialog);
  if (!box) return {};
  std::string out = BoxName(desktop, dialog);
  // A modal box reports its result, read from an atomic, while a modeless one is only reported as
  // destroyed.
  out += box->modal ? " ended with " + std::to_string(box->result.load()) : " destroyed";
  if (box->unscripted) out += " (unscripted)";
  // Message boxes do not list their controls again when they close, while dialogs show their
  // controls' final state.
  if (!box->messageBox) out += DescribeControls(desktop, dialog, false);
  return out;
}

std::string DescribeChange(Desktop& desktop, HWnd window) {
  std::shared_ptr<Box> box = desktop.BoxOf(window);
  auto control = desktop.Snapshot(window);
  if (!box || !control) return {};
  // A change to the dialog window itself is a change of its title.
  if (window == box->dialog) return "  ~ title " + Quote(control->text);
  std::string line = DescribeControl(*control, HWnd::kNone, box->messageBox);
  // substr(2) removes the indent, so the line reads "  ~ checkbox 1003 "Verify" checked".
  return "  ~ " + line.substr(2);
}

std::vector<std::string> BoxTexts(Desktop& desktop, HWnd dialog) {
  std::vector<std::string> texts;
  // The title comes first when the dialog has a snapshot, then each child's text in Children
  // order.
  if (auto window = desktop.Snapshot(dialog)) texts.push_back(window->text);
  for (const auto& child : desktop.Children(dialog)) texts.push_back(child->text);
  return texts;
}

}  // namespace plat::standin
