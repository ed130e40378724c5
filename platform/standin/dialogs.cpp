// Dialogs and message boxes of the desktop: dialogs built from templates, the dialog window's
// own procedure around the caller's dialog procedure, the modal loop with its end code, and
// message boxes, which are dialogs of the system's own making.
#include <algorithm>
#include <string>

#include "platform/standin/desktop.h"
#include "platform/standin/machine.h"
#include "platform/standin/ui_transcript.h"

namespace plat::standin {

namespace {

// Dialog units to pixels, with the 8 by 16 pixel base unit.
int ToPixelsX(int units) {
  // Horizontal dialog units are quarters of the 8-pixel base width, so each is two pixels; a
  // 50-unit button is 100 pixels wide.
  return units * 2;
}
int ToPixelsY(int units) {
  // Vertical dialog units are eighths of the 16-pixel base height, so each is also two pixels.
  return units * 2;
}

// One message box button: the command id it reports when pressed, and its caption, where & marks
// the access key.
struct MessageBoxButton {
  int id;
  const char* caption;
};

// Only the type bits choose the buttons, and any type not listed gets a single OK button. The
// order is left to right on the box, and the default-button bits index into it.
std::vector<MessageBoxButton> ButtonsOf(std::uint32_t type) {
  switch (type & mb::kTypeMask) {
    case mb::kOkCancel:
      return {{id::kOk, "OK"}, {id::kCancel, "Cancel"}};
    case mb::kAbortRetryIgnore:
      return {{id::kAbort, "&Abort"}, {id::kRetry, "&Retry"}, {id::kIgnore, "&Ignore"}};
    case mb::kYesNoCancel:
      return {{id::kYes, "&Yes"}, {id::kNo, "&No"}, {id::kCancel, "Cancel"}};
    case mb::kYesNo:
      return {{id::kYes, "&Yes"}, {id::kNo, "&No"}};
    case mb::kRetryCancel:
      return {{id::kRetry, "&Retry"}, {id::kCancel, "Cancel"}};
    default:
      return {{id::kOk, "OK"}};
  }
}

}  // namespace

// Builds a hidden dialog and its controls from the template, then sends WM_INITDIALOG; returns
// kNone on failure. The box is attached to the window so BoxOf, EndDialog and the procedures can
// find it. Callers show and open the dialog afterwards.
HWnd Desktop::CreateDialogWindow(const DialogTemplate& dialogTemplate, HWnd owner,
                                 DlgProc procedure, std::intptr_t param, std::shared_ptr<Box> box) {
  int width = ToPixelsX(dialogTemplate.cx);
  int height = ToPixelsY(dialogTemplate.cy);
  Rect base{0, 0, 0, 0};
  // Positions are relative to the owner's window rectangle, and an owner that is gone fails the
  // whole creation.
  if (owner != HWnd::kNone && !GetWindowRect(owner, base)) return HWnd::kNone;
  int x = base.left + ToPixelsX(dialogTemplate.x);
  int y = base.top + ToPixelsY(dialogTemplate.y);
  // Centring ignores the owner: a 200 by 100 pixel dialog on a 1024 by 768 screen lands at 412,
  // 334.
  if (dialogTemplate.style & ds::kCenter) {
    x = (GetSystemMetrics(sm::kCxScreen) - width) / 2;
    y = (GetSystemMetrics(sm::kCyScreen) - height) / 2;
  }
  // Visibility is stripped so the dialog stays hidden through its initialisation. The child bit is
  // stripped so the dialog is always top-level, with `owner` recorded as its owner.
  HWnd dialog = CreateWindowEx(dialogTemplate.exStyle, wc::kDialog, dialogTemplate.title,
                               dialogTemplate.style & ~ws::kVisible & ~ws::kChild, x, y, width,
                               height, owner, 0, 0);
  if (dialog == HWnd::kNone) return HWnd::kNone;
  // Set before any control exists, so anything reached during creation or initialisation already
  // sees the box.
  box->dialog = dialog;
  WithWindow(dialog, [&](Window& w) {
    w.dlgProc = procedure;
    w.box = box;
  });
  HWnd firstTabStop = HWnd::kNone;
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    // Every control is forced to be a child, and it is visible exactly when the template does not
    // mark it hidden, whatever its own visible bit says.
    std::uint32_t style = (item.style | ws::kChild) & ~ws::kVisible;
    if (!item.hidden) style |= ws::kVisible;
    HWnd control = CreateWindowEx(item.exStyle, item.className, item.text, style, ToPixelsX(item.x),
                                  ToPixelsY(item.y), ToPixelsX(item.cx), ToPixelsY(item.cy), dialog,
                                  item.id, 0);
    // One failed control undoes the whole dialog. Marking the box both opened and closed keeps
    // OpenBox and CloseBox from logging, or telling the user about, a box that never appeared.
    if (control == HWnd::kNone) {
      box->opened = box->closed = true;  // never shown: nothing to log
      DestroyWindow(dialog);
      return HWnd::kNone;
    }
    // Takes the first control in template order that is a visible, enabled tab stop; it is passed
    // as wParam of WM_INITDIALOG.
    if (firstTabStop == HWnd::kNone && (style & ws::kTabStop) && (style & ws::kVisible) &&
        !(style & ws::kDisabled)) {
      firstTabStop = control;
    }
  }
  // A zero reply means the procedure set the focus itself. IsWindow covers the procedure having
  // destroyed the control.
  if (SendMessage(dialog, wm::kInitDialog, static_cast<std::uintptr_t>(firstTabStop), param) &&
      firstTabStop != HWnd::kNone && IsWindow(firstTabStop)) {
    // The dialog's first control gets the focus; an edit given the focus so has its text
    // selected.
    SetFocus(firstTabStop);
    auto control = Snapshot(firstTabStop);
    if (control && control->kind == WindowKind::kEdit)
      SendMessage(firstTabStop, em::kSetSel, 0, -1);
  }
  return dialog;
}

// Every dialog window uses this procedure. The caller's dialog procedure runs first, and default
// dialog handling runs only when that procedure returns zero. The desktop is found through Current
// because this is a plain function.
std::intptr_t Desktop::DialogWindowProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  auto procedure = reinterpret_cast<DlgProc>(desktop->GetWindowLongPtr(window, dwlp::kDlgProc));
  if (procedure != nullptr) {
    std::intptr_t handled = procedure(window, message, wParam, lParam);
    if (message == wm::kInitDialog) return handled;  // non-zero: give the focus
    // A handled message answers with the message result the dialog procedure stored, not with the
    // procedure's own return value.
    if (handled != 0) return desktop->GetWindowLongPtr(window, dwlp::kMsgResult);
  }
  switch (message) {
    case wm::kInitDialog:
      return 1;
    // The command is posted rather than sent, so the dialog procedure sees it from the message
    // loop. Its lParam is the Cancel button, or kNone when the dialog has none.
    case wm::kClose:
      // The close box works as the Cancel button.
      desktop->PostMessage(window, wm::kCommand, MakeWParam(id::kCancel, bn::kClicked),
                           static_cast<std::intptr_t>(desktop->GetDlgItem(window, id::kCancel)));
      return 0;
    // Answers with the first default push button in creation order: its id in the low word and
    // kHasDefId in the high word. It answers 0 when no button is the default.
    case dm::kGetDefId: {
      for (const auto& child : desktop->Children(window)) {
        if (child->kind == WindowKind::kButton &&
            (child->style & bs::kTypeMask) == bs::kDefPushButton) {
          return static_cast<std::intptr_t>(
              MakeLong(static_cast<std::uint32_t>(child->id), dm::kHasDefId));
        }
      }
      return 0;
    }
    // Makes the push button whose id equals wParam the default and demotes every other push
    // button; other button kinds are untouched. An id matching no button leaves the dialog with no
    // default.
    case dm::kSetDefId: {
      for (const auto& child : desktop->Children(window)) {
        if (child->kind != WindowKind::kButton) continue;
        std::uint32_t type = child->style & bs::kTypeMask;
        if (type != bs::kPushButton && type != bs::kDefPushButton) continue;
        bool isDefault = child->id == static_cast<std::intptr_t>(wParam);
        desktop->WithWindow(child->handle, [&](Window& w) {
          w.style = (w.style & ~bs::kTypeMask) | (isDefault ? bs::kDefPushButton : bs::kPushButton);
        });
      }
      return 1;
    }
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

// The opened flag makes a repeated call do nothing, and windows without a box are ignored. The box
// is logged before the user is told of it.
void Desktop::OpenBox(HWnd dialog) {
  std::shared_ptr<Box> box = BoxOf(dialog);
  if (!box || box->opened) return;
  box->opened = true;
  Log(DescribeOpened(*this, dialog));
  if (auto current = user()) current->Opened(dialog);
}

void Desktop::CloseBox(HWnd dialog) {
  std::shared_ptr<Box> box = BoxOf(dialog);
  // Only a box that was opened and not yet closed goes on. The user is told before the close is
  // logged, the reverse of OpenBox.
  if (!box || !box->opened || box->closed) return;
  if (auto current = user()) current->Closed(dialog);
  box->closed = true;
  Log(DescribeClosed(*this, dialog));
}

std::intptr_t Desktop::RunModal(HWnd dialog, HWnd owner, const std::shared_ptr<Box>& box) {
  // EnableWindow reports whether the window was already disabled. So the owner is re-enabled at
  // the end only if it was enabled on entry, and an owner already disabled by an outer modal box
  // stays disabled.
  bool ownerWasEnabled = owner != HWnd::kNone && !EnableWindow(owner, false);
  // WM_INITDIALOG may already have ended the dialog, in which case it is never shown.
  if (!box->ended) ShowWindow(dialog, sw::kShow);
  OpenBox(dialog);
  for (;;) {
    // Checked first on each pass because dispatched messages and the user's actions can end the
    // dialog at any point.
    if (box->ended) break;
    Msg message;
    // Messages for every window of the thread are taken, so its other windows keep working while
    // the box is up.
    if (PeekMessage(message, HWnd::kNone, 0, 0, pm::kRemove)) {
      if (message.message == wm::kQuit) {
        // The thread is to end: the dialog ends and its loop passes the quit on.
        PostQuitMessage(static_cast<int>(message.wParam));
        EndDialog(dialog, 0);
        break;
      }
      if (!IsDialogMessage(dialog, message)) {
        TranslateMessage(message);
        DispatchMessage(message);
      }
      continue;
    }
    if (box->ended) break;
    // Nothing to do: the user in front of the machine may act on the box.
    IdleAnswer answer;
    // The user is asked only when the queue is empty. If it acted, the queue is checked again
    // before any wait.
    if (auto current = user()) answer = current->Idle(dialog);
    if (answer.acted) continue;
    // Blocks until this thread has input or the user's wake time passes.
    if (!WaitForInput(answer.wakeAtMs, HWnd::kNone, 0, 0)) {
      if (!box->ended) EndDialog(dialog, 0);  // the machine is closing
      break;
    }
  }
  CloseBox(dialog);
  if (ownerWasEnabled) EnableWindow(owner, true);
  DestroyWindow(dialog);
  // This is the value given to EndDialog: 0 after a quit or a closing machine.
  return box->result;
}

std::intptr_t Desktop::DialogBoxIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                              DlgProc procedure, std::intptr_t param) {
  // The machine's fault check, keyed by template id, can fail the call with -1 before anything is
  // built.
  if (machine_.faults().Check("DialogBox", std::to_string(dialogTemplate.id)) != err::kSuccess) {
    return -1;
  }
  auto box = std::make_shared<Box>();
  box->templateId = dialogTemplate.id;
  box->modal = true;
  HWnd dialog = CreateDialogWindow(dialogTemplate, owner, procedure, param, box);
  if (dialog == HWnd::kNone) return -1;
  // The owner passed on is the one recorded on the dialog window.
  return RunModal(dialog, GetParent(dialog), box);
}

// A modeless box is not modal, so EndDialog refuses it. It is shown only when the template's style
// has the visible bit, but it is opened either way.
HWnd Desktop::CreateDialogIndirectParam(const DialogTemplate& dialogTemplate, HWnd owner,
                                        DlgProc procedure, std::intptr_t param) {
  if (machine_.faults().Check("CreateDialog", std::to_string(dialogTemplate.id)) != err::kSuccess) {
    return HWnd::kNone;
  }
  auto box = std::make_shared<Box>();
  box->templateId = dialogTemplate.id;
  HWnd dialog = CreateDialogWindow(dialogTemplate, owner, procedure, param, box);
  if (dialog == HWnd::kNone) return HWnd::kNone;
  if (dialogTemplate.style & ws::kVisible) ShowWindow(dialog, sw::kShow);
  OpenBox(dialog);
  return dialog;
}

// Only modal boxes can be ended. The flags are atomic so any thread may end the box. NotifyAll
// under the lock wakes a modal loop blocked waiting for input, so it sees the end.
bool Desktop::EndDialog(HWnd dialog, std::intptr_t result) {
  std::shared_ptr<Box> box;
  {
    auto lock = Locked();
    Window* window = Find(lock, dialog);
    if (window == nullptr || !window->box || !window->box->modal) return false;
    box = window->box;
    box->ended = true;
    box->result = result;
    machine_.kernel().NotifyAll(lock);
  }
  // Hiding happens after the lock is released because window procedures run without it.
  ShowWindow(dialog, sw::kHide);
  return true;
}

std::intptr_t Desktop::MessageBoxProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  // Focuses the default push button and returns 0, so CreateDialogWindow does not move the focus
  // to the first tab stop.
  if (message == wm::kInitDialog) {
    // The default button has the focus.
    for (const auto& child : desktop->Children(window)) {
      if (child->kind == WindowKind::kButton &&
          (child->style & bs::kTypeMask) == bs::kDefPushButton) {
        desktop->SetFocus(child->handle);
      }
    }
    return 0;
  }
  if (message != wm::kCommand) return 0;
  int pressed = LoWord(wParam);
  std::shared_ptr<Box> box = desktop->BoxOf(window);
  if (!box) return 0;
  std::vector<MessageBoxButton> buttons = ButtonsOf(box->mbType);
  auto has = [&](int id) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const MessageBoxButton& b) { return b.id == id; });
  };
  // Escape ends a box with a single OK button as OK; a Yes/No box cannot be escaped.
  if (pressed == id::kCancel && !has(id::kCancel) && buttons.size() == 1) pressed = id::kOk;
  // Commands for ids the box lacks are swallowed but still reported handled. For example, Escape
  // on an OK-only box turns kCancel into kOk and ends the box with OK.
  if (has(pressed)) desktop->EndDialog(window, pressed);
  return 1;
}

// Builds a template sized to the text and runs it modally. Returns the pressed button's id, or 0
// on a fault or a failure.
int Desktop::MessageBox(HWnd owner, std::string_view text, std::string_view caption,
                        std::uint32_t type) {
  if (machine_.faults().Check("MessageBox", caption) != err::kSuccess) return 0;
  constexpr std::int16_t kButtonWidth = 50;
  constexpr std::int16_t kButtonHeight = 14;
  constexpr std::int16_t kMargin = 7;
  std::vector<MessageBoxButton> buttons = ButtonsOf(type);
  // Size the text: the longest line in 4-unit characters, 8 units a line.
  int longest = 0;
  int lines = 1;
  int current = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  // Three buttons span 3 × (50 + 7) − 7 = 164 units.
  int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kMargin) - kMargin;
  // The width fits at least the buttons and at most 360 units. A 30-character line gives 120
  // units, which is raised to 164 when there are three buttons.
  int width = std::clamp(longest * 4, buttonsWidth, 360);
  int textHeight = lines * 8;

  DialogTemplate box;
  box.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame | ds::kCenter;
  if (type & mb::kTopmost) box.exStyle |= ws_ex::kTopmost;
  box.cx = static_cast<std::int16_t>(width + 2 * kMargin);
  // For two lines: 16 + 14 + 21 = 51 units, which is the text, the button row, and margins above,
  // between and below.
  box.cy = static_cast<std::int16_t>(textHeight + kButtonHeight + 3 * kMargin);
  box.title = std::string(caption);
  DialogItemTemplate label;
  label.className = wc::kStatic;
  label.id = 0xFFFF;
  label.text = std::string(text);
  label.x = kMargin;
  label.y = kMargin;
  label.cx = static_cast<std::int16_t>(width);
  label.cy = static_cast<std::int16_t>(textHeight);
  box.items.push_back(label);
  // Shifting the default-button bits down by 8 gives the index of the default button, and an index
  // past the last button falls back to the first. For example, 1 on a Yes/No box makes No the
  // default.
  std::size_t defaultIndex =
      ((type & mb::kDefMask) >> 8) < buttons.size() ? (type & mb::kDefMask) >> 8 : 0;
  // Centres the button row under the text by adding half the spare width to the margin.
  int x = kMargin + (width - buttonsWidth) / 2;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    DialogItemTemplate button;
    button.className = wc::kButton;
    button.id = buttons[i].id;
    button.text = buttons[i].caption;
    button.style = ws::kTabStop | (i == defaultIndex ? bs::kDefPushButton : bs::kPushButton);
    button.x = static_cast<std::int16_t>(x);
    button.y = static_cast<std::int16_t>(2 * kMargin + textHeight);
    button.cx = kButtonWidth;
    button.cy = kButtonHeight;
    box.items.push_back(button);
    x += kButtonWidth + kMargin;
  }

  auto record = std::make_shared<Box>();
  record->messageBox = true;
  record->mbType = type;
  record->modal = true;
  // The system's own procedure is used and the init parameter is 0.
  HWnd dialog = CreateDialogWindow(box, owner, &Desktop::MessageBoxProc, 0, record);
  if (dialog == HWnd::kNone) return 0;
  return static_cast<int>(RunModal(dialog, GetParent(dialog), record));
}

}  // namespace plat::standin
