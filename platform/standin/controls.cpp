#include "platform/standin/controls.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standin/desktop.h"
#include "platform/standin/ini_text.h"
#include "platform/ui_messages.h"

namespace plat::standin {

namespace {

// Tells the control's parent what happened (wm::kCommand with the control's id and `code`).
void Notify(Desktop& desktop, HWnd control, std::uint32_t code) {
  HWnd parent = HWnd::kNone;
  std::intptr_t id = 0;
  desktop.WithWindow(control, [&](Window& w) {
    if (w.style & ws::kChild) parent = w.parent;
    id = w.id;
  });
  if (parent == HWnd::kNone) return;
  desktop.SendMessage(parent, wm::kCommand, MakeWParam(static_cast<std::uint32_t>(id), code),
                      static_cast<std::intptr_t>(control));
}

const char* TextParam(std::intptr_t lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text == nullptr ? "" : text;
}

// What `get` reads of the window, or `value` when there is no such window.
template <typename T, typename Get>
T ReadWindow(Desktop& desktop, HWnd window, T value, Get get) {
  desktop.WithWindow(window, [&](Window& w) { value = get(w); });
  return value;
}

// ---- Edit controls ----

// Replaces the selection with `text` as the user would, as far as the limit lets it; false
// when nothing changed.
bool EditReplaceSelection(Desktop& desktop, HWnd window, std::string_view text, bool canUndo) {
  bool changed = false;
  bool full = false;
  desktop.WithWindow(window, [&](Window& w) {
    std::size_t start = std::min(w.selStart, w.text.size());
    std::size_t end = std::min(std::max(w.selEnd, start), w.text.size());
    std::size_t room =
        w.limit > w.text.size() - (end - start) ? w.limit - (w.text.size() - (end - start)) : 0;
    std::string_view fits = text.substr(0, std::min(room, text.size()));
    full = fits.size() < text.size();
    if (fits.empty() && start == end) return;
    if (canUndo) {
      w.undoText = w.text;
      w.canUndo = true;
    }
    w.text.replace(start, end - start, fits);
    w.selStart = w.selEnd = start + fits.size();
    changed = true;
  });
  if (full) Notify(desktop, window, en::kMaxText);
  if (changed) Notify(desktop, window, en::kChange);
  return changed;
}

// Backspace: the selection goes, or else the character before the caret.
void EditBackspace(Desktop& desktop, HWnd window) {
  bool changed = false;
  desktop.WithWindow(window, [&](Window& w) {
    std::size_t start = std::min(w.selStart, w.text.size());
    std::size_t end = std::min(std::max(w.selEnd, start), w.text.size());
    if (start == end && start == 0) return;
    if (start == end) --start;
    w.undoText = w.text;
    w.canUndo = true;
    w.text.erase(start, end - start);
    w.selStart = w.selEnd = start;
    changed = true;
  });
  if (changed) Notify(desktop, window, en::kChange);
}

// A character typed: Backspace, or a printable character in place of the selection (not in a
// read-only edit; only a digit in a number edit, anything else there beeps); other control keys
// do nothing.
void EditChar(Desktop& desktop, HWnd window, char c) {
  if (c == '\b') {
    EditBackspace(desktop, window);
    return;
  }
  if (static_cast<unsigned char>(c) < 0x20) return;
  const std::uint32_t style = ReadWindow(desktop, window, 0u, [](Window& w) { return w.style; });
  if (style & es::kReadOnly) return;
  if ((style & es::kNumber) && (c < '0' || c > '9')) {
    desktop.MessageBeep(mb::kOk);
    return;
  }
  EditReplaceSelection(desktop, window, std::string_view(&c, 1), true);
}

// wm::kSetText: the whole text, the caret at its start and nothing to undo; false when there
// is no such window.
bool EditSetText(Desktop& desktop, HWnd window, const char* text) {
  if (!desktop.WithWindow(window, [&](Window& w) {
        w.text = text;
        w.selStart = w.selEnd = 0;
        w.canUndo = false;
        w.undoText.clear();
      })) {
    return false;
  }
  desktop.TextChanged(window);
  Notify(desktop, window, en::kChange);
  return true;
}

// em::kSetSel: selects from `start` to `end` in either order (-1 as an end: the end of the
// text); a negative start takes the selection away, leaving the caret.
void EditSetSelection(Desktop& desktop, HWnd window, std::intptr_t start, std::intptr_t end) {
  desktop.WithWindow(window, [&](Window& w) {
    std::size_t size = w.text.size();
    if (start < 0) {
      w.selStart = w.selEnd = std::min(w.selEnd, size);
      return;
    }
    auto clamp = [&](std::intptr_t v) {
      return v < 0 ? size : std::min(static_cast<std::size_t>(v), size);
    };
    std::size_t a = clamp(start);
    std::size_t b = clamp(end);
    w.selStart = std::min(a, b);
    w.selEnd = std::max(a, b);
  });
}

// em::kGetSel: the selection into either place given, and both in one value.
std::intptr_t EditGetSelection(Desktop& desktop, HWnd window, std::uint32_t* startOut,
                               std::uint32_t* endOut) {
  std::size_t start = 0, end = 0;
  desktop.WithWindow(window, [&](Window& w) {
    start = w.selStart;
    end = w.selEnd;
  });
  if (startOut != nullptr) *startOut = static_cast<std::uint32_t>(start);
  if (endOut != nullptr) *endOut = static_cast<std::uint32_t>(end);
  return static_cast<std::intptr_t>(
      MakeLong(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)));
}

// Undo: the text before the last change comes back; undoing again takes the undo back.
bool EditUndo(Desktop& desktop, HWnd window) {
  bool undone = false;
  desktop.WithWindow(window, [&](Window& w) {
    if (!w.canUndo) return;
    std::swap(w.text, w.undoText);
    w.selStart = w.selEnd = w.text.size();
    undone = true;
  });
  if (undone) Notify(desktop, window, en::kChange);
  return undone;
}

// ---- List boxes ----

// What the entries of a list box, or of a combo box's list, do with their window's style.
bool SortsEntries(const Window& w) {
  return w.kind == WindowKind::kComboBox ? (w.style & cbs::kSort) != 0
                                         : (w.style & lbs::kSort) != 0;
}
bool TakesSelection(const Window& w) {
  return w.kind == WindowKind::kComboBox || !(w.style & lbs::kNoSel);
}

// Where an item goes in a sorted list: before the first item it sorts before, without regard
// to case.
std::size_t SortedPlace(const std::vector<std::string>& items, const std::string& item) {
  auto it = std::find_if(items.begin(), items.end(), [&](const std::string& s) {
    return std::lexicographical_compare(item.begin(), item.end(), s.begin(), s.end(),
                                        [](char a, char b) {
                                          return std::tolower(static_cast<unsigned char>(a)) <
                                                 std::tolower(static_cast<unsigned char>(b));
                                        });
  });
  return static_cast<std::size_t>(it - items.begin());
}

// lb::kAddString (no `at`: at the end, or in its place in a sorted list) and
// lb::kInsertString (at `at`; -1: at the end). The item's index, or lb::kErr.
std::intptr_t ListBoxAdd(Desktop& desktop, HWnd window, std::optional<std::intptr_t> at,
                         std::string item) {
  std::intptr_t placed = lb::kErr;
  desktop.WithWindow(window, [&](Window& w) {
    auto size = static_cast<std::intptr_t>(w.items.size());
    if (at) {
      if (*at > size) return;
      placed = *at < 0 ? size : *at;
    } else if (SortsEntries(w)) {
      placed = static_cast<std::intptr_t>(SortedPlace(w.items, item));
    } else {
      placed = size;
    }
    w.items.insert(w.items.begin() + placed, item);
    if (w.curSel >= placed) ++w.curSel;
  });
  if (placed != lb::kErr) desktop.ListItemAdded(window, item);
  return placed;
}

// lb::kDeleteString: the number of items left, or lb::kErr.
std::intptr_t ListBoxDelete(Desktop& desktop, HWnd window, std::intptr_t index) {
  std::intptr_t left = lb::kErr;
  desktop.WithWindow(window, [&](Window& w) {
    if (index < 0 || static_cast<std::size_t>(index) >= w.items.size()) return;
    w.items.erase(w.items.begin() + index);
    if (w.curSel == index) w.curSel = -1;
    if (w.curSel > index) --w.curSel;
    left = static_cast<std::intptr_t>(w.items.size());
  });
  return left;
}

// The length of an item, or lb::kErr; the item and its terminating zero go into `buffer`
// when one is given.
std::intptr_t ListBoxText(Desktop& desktop, HWnd window, std::intptr_t index, char* buffer) {
  std::intptr_t length = lb::kErr;
  desktop.WithWindow(window, [&](Window& w) {
    if (index < 0 || static_cast<std::size_t>(index) >= w.items.size()) return;
    const std::string& item = w.items[static_cast<std::size_t>(index)];
    length = static_cast<std::intptr_t>(item.size());
    if (buffer != nullptr) std::memcpy(buffer, item.c_str(), item.size() + 1);
  });
  return length;
}

// lb::kSetCurSel: selects an item (a negative index: none); lb::kErr when nothing is selected
// afterwards or the list takes no selection.
std::intptr_t ListBoxSetSelection(Desktop& desktop, HWnd window, std::intptr_t index) {
  std::intptr_t result = lb::kErr;
  desktop.WithWindow(window, [&](Window& w) {
    if (!TakesSelection(w)) return;
    if (index < 0) {
      w.curSel = -1;
      return;
    }
    if (static_cast<std::size_t>(index) >= w.items.size()) return;
    w.curSel = static_cast<int>(index);
    result = index;
  });
  return result;
}

// lb::kFindString (an item that starts with `wanted`) and lb::kFindStringExact (an item that
// is `wanted`), without regard to case, searching on from the item after `after` (-1: from the
// start) round to it. The item's index, or lb::kErr.
std::intptr_t ListBoxFind(Desktop& desktop, HWnd window, std::intptr_t after,
                          std::string_view wanted, bool exact) {
  std::intptr_t found = lb::kErr;
  desktop.WithWindow(window, [&](Window& w) {
    std::size_t n = w.items.size();
    std::size_t from = after < 0 ? 0 : static_cast<std::size_t>(after) + 1;
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t i = (from + k) % n;
      std::string_view item = w.items[i];
      bool hit = exact ? EqualsNoCase(item, wanted)
                       : item.size() >= wanted.size() &&
                             EqualsNoCase(item.substr(0, wanted.size()), wanted);
      if (hit) {
        found = static_cast<std::intptr_t>(i);
        return;
      }
    }
  });
  return found;
}

}  // namespace

std::intptr_t StaticProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

std::intptr_t ButtonProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  switch (message) {
    case bm::kGetCheck: {
      std::uint32_t check = 0;
      desktop->WithWindow(window, [&](Window& w) { check = w.check; });
      return check;
    }
    case bm::kSetCheck:
      desktop->WithWindow(window, [&](Window& w) { w.check = static_cast<std::uint32_t>(wParam); });
      return 0;
    case bm::kSetStyle:
      desktop->WithWindow(window, [&](Window& w) {
        w.style = (w.style & ~0xFFFFu) | (static_cast<std::uint32_t>(wParam) & 0xFFFFu);
      });
      return 0;
    case bm::kClick: {
      bool pressable = false;
      desktop->WithWindow(window, [&](Window& w) {
        pressable = (w.style & ws::kVisible) && !(w.style & ws::kDisabled);
        if (!pressable) return;
        switch (w.style & bs::kTypeMask) {
          case bs::kAutoCheckBox:
            w.check = w.check == bst::kChecked ? bst::kUnchecked : bst::kChecked;
            break;
          case bs::kAuto3State:
            w.check = (w.check + 1) % 3;
            break;
          case bs::kAutoRadioButton:
            w.check = bst::kChecked;
            break;
        }
      });
      if (pressable) Notify(*desktop, window, bn::kClicked);
      return 0;
    }
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

std::intptr_t EditProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  switch (message) {
    case wm::kChar:
      EditChar(*desktop, window, static_cast<char>(wParam & 0xFF));
      return 0;
    case wm::kSetText:
      return EditSetText(*desktop, window, TextParam(lParam)) ? 1 : 0;
    case em::kLimitText:
      desktop->WithWindow(window, [&](Window& w) { w.limit = wParam == 0 ? 0x7FFFFFFE : wParam; });
      return 0;
    case em::kGetLimitText:
      return static_cast<std::intptr_t>(
          ReadWindow<std::size_t>(*desktop, window, 0, [](Window& w) { return w.limit; }));
    case em::kSetSel:
      EditSetSelection(*desktop, window, static_cast<std::intptr_t>(wParam), lParam);
      return 1;
    case em::kGetSel:
      return EditGetSelection(*desktop, window, reinterpret_cast<std::uint32_t*>(wParam),
                              reinterpret_cast<std::uint32_t*>(lParam));
    case em::kReplaceSel:
      EditReplaceSelection(*desktop, window, TextParam(lParam), wParam != 0);
      return 0;
    case em::kCanUndo:
      return ReadWindow(*desktop, window, false, [](Window& w) { return w.canUndo; }) ? 1 : 0;
    case em::kUndo:
    case wm::kUndo:
      return EditUndo(*desktop, window) ? 1 : 0;
    case em::kEmptyUndoBuffer:
      desktop->WithWindow(window, [&](Window& w) {
        w.canUndo = false;
        w.undoText.clear();
      });
      return 0;
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

std::intptr_t ListBoxProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  auto index = static_cast<std::intptr_t>(wParam);
  switch (message) {
    case lb::kAddString:
      return ListBoxAdd(*desktop, window, std::nullopt, TextParam(lParam));
    case lb::kInsertString:
      return ListBoxAdd(*desktop, window, index, TextParam(lParam));
    case lb::kDeleteString:
      return ListBoxDelete(*desktop, window, index);
    case lb::kResetContent:
      desktop->WithWindow(window, [&](Window& w) {
        w.items.clear();
        w.curSel = -1;
      });
      return 0;
    case lb::kGetCount:
      return ReadWindow<std::intptr_t>(*desktop, window, 0, [](Window& w) {
        return static_cast<std::intptr_t>(w.items.size());
      });
    case lb::kGetText:
      // Copies into a buffer the caller sized with lb::kGetTextLen.
      return ListBoxText(*desktop, window, index, reinterpret_cast<char*>(lParam));
    case lb::kGetTextLen:
      return ListBoxText(*desktop, window, index, nullptr);
    case lb::kSetCurSel:
      return ListBoxSetSelection(*desktop, window, index);
    case lb::kGetCurSel:
      return ReadWindow<std::intptr_t>(*desktop, window, lb::kErr,
                                       [](Window& w) { return w.curSel; });
    case lb::kFindString:
      return ListBoxFind(*desktop, window, index, TextParam(lParam), false);
    case lb::kFindStringExact:
      return ListBoxFind(*desktop, window, index, TextParam(lParam), true);
    case lb::kSetHorizontalExtent:
      desktop->WithWindow(window,
                          [&](Window& w) { w.horizontalExtent = static_cast<int>(wParam); });
      return 0;
    case lb::kGetHorizontalExtent:
      return ReadWindow(*desktop, window, 0, [](Window& w) { return w.horizontalExtent; });
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

std::intptr_t ProgressProc(HWnd window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  Desktop* desktop = Desktop::Current();
  if (desktop == nullptr) return 0;
  // Sets the position (kept within the range) and tells the user when it moved.
  auto moveTo = [&](auto compute) {
    int previous = 0;
    int now = 0;
    desktop->WithWindow(window, [&](Window& w) {
      previous = w.pos;
      w.pos = std::clamp(compute(w), std::min(w.rangeMin, w.rangeMax),
                         std::max(w.rangeMin, w.rangeMax));
      now = w.pos;
    });
    if (now != previous) desktop->ProgressMoved(window, now);
    return static_cast<std::intptr_t>(previous);
  };
  switch (message) {
    case pbm::kSetRange:
    case pbm::kSetRange32: {
      std::intptr_t previous = 0;
      desktop->WithWindow(window, [&](Window& w) {
        previous = MakeLParam(static_cast<std::uint32_t>(w.rangeMin),
                              static_cast<std::uint32_t>(w.rangeMax));
        if (message == pbm::kSetRange) {
          w.rangeMin = LoWord(static_cast<std::uintptr_t>(lParam));
          w.rangeMax = HiWord(static_cast<std::uintptr_t>(lParam));
        } else {
          w.rangeMin = static_cast<int>(static_cast<std::intptr_t>(wParam));
          w.rangeMax = static_cast<int>(lParam);
        }
      });
      moveTo([](Window& w) { return w.pos; });
      return previous;
    }
    case pbm::kGetRange: {
      int low = 0, high = 0;
      desktop->WithWindow(window, [&](Window& w) {
        low = w.rangeMin;
        high = w.rangeMax;
      });
      if (auto* range = reinterpret_cast<std::int32_t*>(lParam)) {
        range[0] = low;
        range[1] = high;
      }
      return wParam != 0 ? low : high;
    }
    case pbm::kSetPos:
      return moveTo([&](Window&) { return static_cast<int>(static_cast<std::intptr_t>(wParam)); });
    case pbm::kDeltaPos:
      return moveTo(
          [&](Window& w) { return w.pos + static_cast<int>(static_cast<std::intptr_t>(wParam)); });
    case pbm::kSetStep: {
      int previous = 0;
      desktop->WithWindow(window, [&](Window& w) {
        previous = w.step;
        w.step = static_cast<int>(static_cast<std::intptr_t>(wParam));
      });
      return previous;
    }
    case pbm::kStepIt:
      // Past the end of the range the bar starts again from the beginning.
      return moveTo([](Window& w) {
        int next = w.pos + w.step;
        return next > w.rangeMax ? w.rangeMin + (next - w.rangeMax) : next;
      });
    case pbm::kGetPos: {
      int pos = 0;
      desktop->WithWindow(window, [&](Window& w) { pos = w.pos; });
      return pos;
    }
  }
  return desktop->DefWindowProc(window, message, wParam, lParam);
}

}  // namespace plat::standin
