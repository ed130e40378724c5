// What a user in front of the machine can do to a dialog or message box, as the system's own
// input would do it: press a button, type into an edit, paste, tick a box, pick a list entry,
// click a spin button's arrows, escape, take a disk out of a drive. Every action is written to
// log/ui.log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/types.h"

namespace plat::standin {

class Desktop;
struct Window;

class UserHands {
 public:
  explicit UserHands(Desktop& desktop) : desktop_(desktop) {}

  /// Presses the button whose caption (without '&', regardless of case) or id is `button`;
  /// false (logged) when the box has no such visible, enabled button.
  bool Press(HWnd box, std::string_view button);
  /// Presses the default button (of a dialog: dm::kGetDefId, else OK).
  bool PressDefault(HWnd box);
  /// The way out: Escape for a dialog; for a message box the Cancel button, else No, else OK.
  /// Noted as unscripted when nobody answers the box, else as an answer.
  void CancelPath(HWnd box, bool unscripted);
  /// Types the text character by character at the end of the control's text (wm::kChar
  /// through the control's procedure, so that a procedure put in its place sees them).
  bool Type(HWnd box, int id, std::string_view text);
  /// Sets the whole text as a paste (select all, em::kReplaceSel).
  bool SetText(HWnd box, int id, std::string_view text);
  /// Ticks or clears a check box by clicking it (so the dialog hears of it).
  bool SetCheck(HWnd box, int id, bool checked);
  /// Selects the first entry of a list box, combo box or list view that contains `entry`
  /// (regardless of case), else the entry whose 0-based index `entry` is. In a list view, the
  /// row found becomes the focused and only selected one.
  bool Pick(HWnd box, int id, std::string_view entry);
  /// Selects entry `index` of a list box or combo box as the user does: a combo box tells its
  /// dialog cbn::kSelChange, a list box lbn::kSelChange when it has lbs::kNotify.
  void SelectEntry(HWnd box, const Window& list, std::intptr_t index);
  /// Clicks the up arrow of spin button `id` `clicks` times (its down arrow for a negative
  /// number); false (logged) when there is no such visible, enabled spin button.
  bool Spin(HWnd box, int id, int clicks);
  /// Clicks (or double-clicks) a row of a list view, `x` pixels from the list's left edge: the
  /// first row whose text contains `row` (regardless of case), else the row whose 0-based
  /// index `row` is. The row is scrolled into sight, the cursor moved to the point and the
  /// button's messages posted to the list, as the mouse would.
  bool Click(HWnd box, int id, std::string_view row, int x, bool doubleClick);
  /// Pick and Click for a row given by its index.
  bool PickRow(HWnd box, int id, std::size_t row);
  bool ClickRow(HWnd box, int id, std::size_t row, int x, bool doubleClick);
  /// Takes the disk out of a removable drive or puts one in (machine.ini media).
  bool ChangeDisk(char letter, bool present);
  /// Writes one action line to the log.
  void Note(std::string_view line);

 private:
  HWnd Control(HWnd box, int id, std::string_view action);
  /// True when the user can reach the control: visible and enabled; otherwise logged.
  bool Reachable(const Window& control, std::string_view action);
  /// The list view `id` of the box with its state; null (logged) when there is none.
  std::shared_ptr<const Window> ListView(HWnd box, int id, std::string_view action);
  Desktop& desktop_;
};

}  // namespace plat::standin
