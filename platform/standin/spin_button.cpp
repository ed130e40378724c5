/*
 * Runs the up-down control. SpinProc answers range, position and buddy messages from the window's
 * fields. ClickSpin steps the position as an arrow click does and notifies the parent, and
 * SpinWithArrowKeys finds the spin that takes a control's arrow keys. Reads go through Read, and
 * position changes go through MoveTo, which clamps the value and, with uds::kSetBuddyInt, writes
 * the buddy's text. Before a click or a position query, TakeBuddyNumber lets a number typed into
 * the buddy become the position.
 */
#include "platform/standin/spin_button.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/standin/desktop.h"
#include "platform/standin/ini_text.h"
#include "platform/ui_messages.h"

namespace plat::standin {

namespace {

// A spin button's state as one read.
struct SpinState {
  int lower = 0;
  int upper = 0;
  int pos = 0;
  HWnd buddy = HWnd::kNone;
  std::uint32_t style = 0;
};

SpinState Read(Desktop& desktop, HWnd spin) {
  SpinState s;
  desktop.WithWindow(spin, [&](Window& w) {
    s.lower = w.rangeMin;
    s.upper = w.rangeMax;
    s.pos = w.pos;
    s.buddy = w.buddy;
    s.style = w.style;
  });
  return s;
}

int Clamp(const SpinState& s, std::int64_t value) {
  // The range may be inverted, with lower above upper as after creation, so both bounds are
  // ordered before clamping; InRange does the same.
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::min(s.lower, s.upper), std::max(s.lower, s.upper)));
}

bool InRange(const SpinState& s, std::int64_t value) {
  return value >= std::min(s.lower, s.upper) && value <= std::max(s.lower, s.upper);
}

// The number as the buddy shows it: ',' between thousands unless the style says not.
std::string BuddyText(int value, std::uint32_t style) {
  // The value is negated in 64 bits so the most negative int does not overflow. With separators,
  // 1234567 gets ',' at 4 and then at 1, giving "1,234,567".
  std::string digits = std::to_string(value < 0 ? -static_cast<std::int64_t>(value) : value);
  if (!(style & uds::kNoThousands)) {
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
      digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
  }
  return value < 0 ? "-" + digits : digits;
}

// The buddy's text read as a number (blanks around it, a sign, ',' between digits allowed).
std::optional<std::int64_t> BuddyNumber(Desktop& desktop, HWnd buddy) {
  auto window = desktop.Snapshot(buddy);
  if (!window) return std::nullopt;
  std::string_view text = TrimBlanks(window->text);
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  std::int64_t value = 0;
  bool digits = false;
  for (char c : text) {
    if (c == ',') continue;
    // Commas may stand anywhere ("1,2" reads 12). The guard stops before a long digit string
    // overflows, and a lone sign has no digits, so it gives nothing.
    if (c < '0' || c > '9' || value > 0x7FFFFFFF) return std::nullopt;
    value = value * 10 + (c - '0');
    digits = true;
  }
  if (!digits) return std::nullopt;
  return negative ? -value : value;
}

// With uds::kSetBuddyInt, the buddy's number, when it is one within the range, becomes the
// position; false when the buddy holds no such number.
bool TakeBuddyNumber(Desktop& desktop, HWnd spin) {
  SpinState s = Read(desktop, spin);
  // Having nothing to read counts as success; only a buddy holding no in-range number reports
  // failure.
  if (!(s.style & uds::kSetBuddyInt) || s.buddy == HWnd::kNone) return true;
  std::optional<std::int64_t> number = BuddyNumber(desktop, s.buddy);
  if (!number || !InRange(s, *number)) return false;
  desktop.WithWindow(spin, [&](Window& w) { w.pos = static_cast<int>(*number); });
  return true;
}

// Sets the position (kept within the range) and, with uds::kSetBuddyInt, the buddy's text;
// the previous position.
int MoveTo(Desktop& desktop, HWnd spin, std::int64_t wanted) {
  SpinState s = Read(desktop, spin);
  const int pos = Clamp(s, wanted);
  desktop.WithWindow(spin, [&](Window& w) { w.pos = pos; });
  // The buddy shows the clamped position, not the wanted one.
  if ((s.style & uds::kSetBuddyInt) && s.buddy != HWnd::kNone) {
    desktop.SetWindowText(s.buddy, BuddyText(pos, s.style));
  }
  return s.pos;
}

// Attaches the buddy and, with an alignment style, puts the spin inside its edge; the previous
// buddy.
HWnd SetBuddy(Desktop& desktop, HWnd spin, HWnd buddy) {
  HWnd previous = HWnd::kNone;
  std::uint32_t style = 0;
  Rect spinRect;
  desktop.WithWindow(spin, [&](Window& w) {
    previous = w.buddy;
    w.buddy = buddy;
    style = w.style;
    spinRect = w.rect;
  });
  auto other = desktop.Snapshot(buddy);
  // Without an alignment style or a buddy window, only the buddy handle changes.
  if (!other || !(style & (uds::kAlignLeft | uds::kAlignRight))) return previous;
  Rect r = other->rect;
  const int width = spinRect.width();
  int x = 0;
  // The spin keeps its own width and takes the buddy's top and height. For example, a buddy from
  // 10 to 110 with a 16-wide spin aligned right leaves the buddy at 10 to 94 and puts the spin at
  // 94.
  if (style & uds::kAlignLeft) {
    x = r.left;
    r.left += width;
  } else {
    r.right -= width;
    x = r.right;
  }
  desktop.SetWindowPos(buddy, HWnd::kNone, r.left, r.top, r.width(), r.height(),
                       swp::kNoZOrder | swp::kNoActivate);
  desktop.SetWindowPos(spin, HWnd::kNone, x, r.top, width, r.height(),
                       swp::kNoZOrder | swp::kNoActivate);
  return previous;
}

// uds::kAutoBuddy: the control made just before the spin in its parent.
HWnd ControlBefore(Desktop& desktop, HWnd spin) {
  HWnd before = HWnd::kNone;
  for (const auto& child : desktop.Children(desktop.GetParent(spin))) {
    // Returns kNone when the spin comes first among its siblings or is not found.
    if (child->handle == spin) return before;
    before = child->handle;
  }
  return HWnd::kNone;
}

}  // namespace

std::intptr_t SpinProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  switch (message) {
    case wm::kCreate: {
      std::uint32_t style = 0;
      desktop->WithWindow(window, [&](Window& w) {
        // The initial range has its lower bound above its upper one.
        w.rangeMin = 100;
        w.rangeMax = 0;
        w.pos = 0;
        style = w.style;
      });
      if (style & uds::kAutoBuddy) SetBuddy(*desktop, window, ControlBefore(*desktop, window));
      return 0;
    }
    case udm::kSetRange:
      desktop->WithWindow(window, [&](Window& w) {
        // The low word is the upper bound and the high word the lower one, each read as a signed
        // 16-bit value.
        w.rangeMax = static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(lParam)));
        w.rangeMin = static_cast<std::int16_t>(HiWord(static_cast<std::uintptr_t>(lParam)));
      });
      return 0;
    case udm::kSetRange32:
      desktop->WithWindow(window, [&](Window& w) {
        w.rangeMin = static_cast<int>(static_cast<std::intptr_t>(wParam));
        w.rangeMax = static_cast<int>(lParam);
      });
      return 0;
    case udm::kGetRange: {
      SpinState s = Read(*desktop, window);
      return static_cast<std::intptr_t>(
          MakeLong(static_cast<std::uint32_t>(s.upper), static_cast<std::uint32_t>(s.lower)));
    }
    case udm::kGetRange32: {
      SpinState s = Read(*desktop, window);
      if (auto* lower = reinterpret_cast<std::int32_t*>(wParam)) *lower = s.lower;
      if (auto* upper = reinterpret_cast<std::int32_t*>(lParam)) *upper = s.upper;
      return 0;
    }
    case udm::kSetPos:
      // Only the low word counts, read as signed 16 bits; the result is the previous position.
      return MoveTo(*desktop, window,
                    static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(lParam))));
    case udm::kSetPos32:
      return MoveTo(*desktop, window, static_cast<std::int32_t>(lParam));
    case udm::kGetPos: {
      // The high word is non-zero when the buddy holds no number within the range.
      const bool read = TakeBuddyNumber(*desktop, window);
      return static_cast<std::intptr_t>(
          MakeLong(static_cast<std::uint32_t>(Read(*desktop, window).pos), read ? 0 : 1));
    }
    case udm::kGetPos32: {
      const bool read = TakeBuddyNumber(*desktop, window);
      // The failure flag is written only when lParam points somewhere; the position is returned
      // either way.
      if (auto* failed = reinterpret_cast<std::int32_t*>(lParam)) *failed = read ? 0 : 1;
      return Read(*desktop, window).pos;
    }
    case udm::kSetBuddy:
      return static_cast<std::intptr_t>(SetBuddy(*desktop, window, static_cast<HWnd>(wParam)));
    case udm::kGetBuddy:
      return static_cast<std::intptr_t>(Read(*desktop, window).buddy);
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

bool ClickSpin(Desktop& desktop, HWnd spin, bool up) {
  SpinState s = Read(desktop, spin);
  // A hidden or disabled spin ignores the click and reports it as not handled.
  if (!(s.style & ws::kVisible) || (s.style & ws::kDisabled)) return false;
  TakeBuddyNumber(desktop, spin);
  s = Read(desktop, spin);
  // Up always moves toward the upper bound, so with an inverted range it lowers the position.
  const int toUpper = s.upper >= s.lower ? 1 : -1;
  std::int64_t next = std::int64_t{s.pos} + (up ? toUpper : -toUpper);
  // With uds::kWrap, passing either end jumps to the other. With range 0 to 10, going up from 10
  // gives 11 and then 0; going down from 0 gives -1 and then 10.
  if (!InRange(s, next) && (s.style & uds::kWrap)) {
    next =
        next > std::max(s.lower, s.upper) ? std::min(s.lower, s.upper) : std::max(s.lower, s.upper);
  }
  // At an end without wrap the clamped step equals the position, so the click counts as handled
  // but nothing moves and the parent hears nothing.
  if (Clamp(s, next) == s.pos) return true;
  MoveTo(desktop, spin, next);
  const int pos = Read(desktop, spin).pos;
  HWnd parent = desktop.GetParent(spin);
  const std::uint32_t scroll = (s.style & uds::kHorz) ? wm::kHScroll : wm::kVScroll;
  // The parent gets kThumbPosition with the new position and then kEndScroll, as horizontal or
  // vertical scrolls according to the style, with the spin's handle in lParam.
  desktop.SendMessage(parent, scroll,
                      MakeWParam(sb::kThumbPosition, static_cast<std::uint32_t>(pos)),
                      static_cast<std::intptr_t>(spin));
  desktop.SendMessage(parent, scroll, MakeWParam(sb::kEndScroll, 0),
                      static_cast<std::intptr_t>(spin));
  return true;
}

HWnd SpinWithArrowKeys(Desktop& desktop, HWnd control) {
  for (const auto& child : desktop.Children(desktop.GetParent(control))) {
    // Returns the first sibling spin that has this control as its buddy and has uds::kArrowKeys.
    if (child->kind == WindowKind::kSpin && child->buddy == control &&
        (child->style & uds::kArrowKeys)) {
      return child->handle;
    }
  }
  return HWnd::kNone;
}

}  // namespace plat::standin
