#include "platform/standin/combo_box.h"

#include <string>

#include "platform/standin/controls.h"
#include "platform/standin/desktop.h"
#include "platform/ui_messages.h"

namespace plat::standin {

namespace {

// The list box message that does the work of a combo box message; 0 for none.
std::uint32_t ListMessageOf(std::uint32_t message) {
  switch (message) {
    case cb::kAddString:
      return lb::kAddString;
    case cb::kInsertString:
      return lb::kInsertString;
    case cb::kDeleteString:
      return lb::kDeleteString;
    case cb::kResetContent:
      return lb::kResetContent;
    case cb::kGetCount:
      return lb::kGetCount;
    case cb::kGetCurSel:
      return lb::kGetCurSel;
    case cb::kSetCurSel:
      return lb::kSetCurSel;
    case cb::kGetLbText:
      return lb::kGetText;
    case cb::kGetLbTextLen:
      return lb::kGetTextLen;
    case cb::kFindString:
      return lb::kFindString;
    case cb::kFindStringExact:
      return lb::kFindStringExact;
  }
  return 0;
}

// The closed field shows the selected entry: it is the combo box's text.
void ShowSelection(Desktop& desktop, HWnd window) {
  desktop.WithWindow(window, [](Window& w) {
    w.text = w.curSel >= 0 && static_cast<std::size_t>(w.curSel) < w.items.size()
                 ? w.items[static_cast<std::size_t>(w.curSel)]
                 : std::string();
  });
}

}  // namespace

std::intptr_t ComboBoxProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  if (message == cb::kSelectString) {
    // The first entry from the one after wParam that starts with the text becomes selected.
    std::intptr_t found = ListBoxProc(window, lb::kFindString, wParam, lParam);
    if (found == lb::kErr) return cb::kErr;
    return ComboBoxProc(window, cb::kSetCurSel, static_cast<std::uintptr_t>(found), 0);
  }
  if (message == cb::kShowDropDown) return 1;     // the list is never shown dropped
  if (message == cb::kGetDroppedState) return 0;  // so it is always closed
  if (std::uint32_t listMessage = ListMessageOf(message); listMessage != 0) {
    std::intptr_t result = ListBoxProc(window, listMessage, wParam, lParam);
    // An index that names no entry leaves none selected.
    if (message == cb::kSetCurSel && result == cb::kErr) {
      ListBoxProc(window, lb::kSetCurSel, static_cast<std::uintptr_t>(-1), 0);
    }
    ShowSelection(*desktop, window);
    return result;
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

}  // namespace plat::standin
