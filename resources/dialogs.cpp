#include "resources/dialogs.h"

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

}  // namespace cfx
