#include "platform/standin/controls.h"

#include <algorithm>
#include <cstring>
#include <string>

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
  // Replaces the selection with `text` as the user would; false when nothing changed.
  auto replace = [&](std::string_view text, bool canUndo) {
    bool changed = false;
    bool full = false;
    desktop->WithWindow(window, [&](Window& w) {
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
    if (full) Notify(*desktop, window, en::kMaxText);
    if (changed) Notify(*desktop, window, en::kChange);
    return changed;
  };
  switch (message) {
    case wm::kChar: {
      char c = static_cast<char>(wParam & 0xFF);
      if (c == '\b') {
        bool changed = false;
        desktop->WithWindow(window, [&](Window& w) {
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
        if (changed) Notify(*desktop, window, en::kChange);
        return 0;
      }
      if (static_cast<unsigned char>(c) < 0x20) return 0;  // no other control keys
      bool readOnly = false;
      desktop->WithWindow(window, [&](Window& w) { readOnly = w.style & es::kReadOnly; });
      if (!readOnly) replace(std::string_view(&c, 1), true);
      return 0;
    }
    case wm::kSetText: {
      const char* text = TextParam(lParam);
      if (!desktop->WithWindow(window, [&](Window& w) {
            w.text = text;
            w.selStart = w.selEnd = 0;
            w.canUndo = false;
            w.undoText.clear();
          })) {
        return 0;
      }
      desktop->TextChanged(window);
      Notify(*desktop, window, en::kChange);
      return 1;
    }
    case em::kLimitText: {
      desktop->WithWindow(window, [&](Window& w) { w.limit = wParam == 0 ? 0x7FFFFFFE : wParam; });
      return 0;
    }
    case em::kGetLimitText: {
      std::size_t limit = 0;
      desktop->WithWindow(window, [&](Window& w) { limit = w.limit; });
      return static_cast<std::intptr_t>(limit);
    }
    case em::kSetSel: {
      auto start = static_cast<std::intptr_t>(wParam);
      desktop->WithWindow(window, [&](Window& w) {
        std::size_t size = w.text.size();
        if (start < 0) {
          w.selStart = w.selEnd = std::min(w.selEnd, size);
          return;
        }
        auto clamp = [&](std::intptr_t v) {
          return v < 0 ? size : std::min(static_cast<std::size_t>(v), size);
        };
        std::size_t a = clamp(start);
        std::size_t b = clamp(lParam);
        w.selStart = std::min(a, b);
        w.selEnd = std::max(a, b);
      });
      return 1;
    }
    case em::kGetSel: {
      std::size_t start = 0, end = 0;
      desktop->WithWindow(window, [&](Window& w) {
        start = w.selStart;
        end = w.selEnd;
      });
      if (auto* out = reinterpret_cast<std::uint32_t*>(wParam))
        *out = static_cast<std::uint32_t>(start);
      if (auto* out = reinterpret_cast<std::uint32_t*>(lParam))
        *out = static_cast<std::uint32_t>(end);
      return static_cast<std::intptr_t>(
          MakeLong(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)));
    }
    case em::kReplaceSel:
      replace(TextParam(lParam), wParam != 0);
      return 0;
    case em::kCanUndo: {
      bool canUndo = false;
      desktop->WithWindow(window, [&](Window& w) { canUndo = w.canUndo; });
      return canUndo ? 1 : 0;
    }
    case em::kUndo:
    case wm::kUndo: {
      bool undone = false;
      desktop->WithWindow(window, [&](Window& w) {
        if (!w.canUndo) return;
        std::swap(w.text, w.undoText);  // undoing again takes the undo back
        w.selStart = w.selEnd = w.text.size();
        undone = true;
      });
      if (undone) Notify(*desktop, window, en::kChange);
      return undone ? 1 : 0;
    }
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
    case lb::kInsertString: {
      std::string item = TextParam(lParam);
      std::intptr_t at = lb::kErr;
      desktop->WithWindow(window, [&](Window& w) {
        auto size = static_cast<std::intptr_t>(w.items.size());
        if (message == lb::kInsertString) {
          if (index > size) return;
          at = index < 0 ? size : index;
        } else if (w.style & lbs::kSort) {
          auto it = std::find_if(w.items.begin(), w.items.end(), [&](const std::string& s) {
            return std::lexicographical_compare(
                item.begin(), item.end(), s.begin(), s.end(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a)) <
                         std::tolower(static_cast<unsigned char>(b));
                });
          });
          at = it - w.items.begin();
        } else {
          at = size;
        }
        w.items.insert(w.items.begin() + at, item);
        if (w.curSel >= at) ++w.curSel;
      });
      if (at != lb::kErr) desktop->ListItemAdded(window, item);
      return at;
    }
    case lb::kDeleteString: {
      std::intptr_t left = lb::kErr;
      desktop->WithWindow(window, [&](Window& w) {
        if (index < 0 || static_cast<std::size_t>(index) >= w.items.size()) return;
        w.items.erase(w.items.begin() + index);
        if (w.curSel == index) w.curSel = -1;
        if (w.curSel > index) --w.curSel;
        left = static_cast<std::intptr_t>(w.items.size());
      });
      return left;
    }
    case lb::kResetContent:
      desktop->WithWindow(window, [&](Window& w) {
        w.items.clear();
        w.curSel = -1;
      });
      return 0;
    case lb::kGetCount: {
      std::intptr_t count = 0;
      desktop->WithWindow(window,
                          [&](Window& w) { count = static_cast<std::intptr_t>(w.items.size()); });
      return count;
    }
    case lb::kGetText:
    case lb::kGetTextLen: {
      // lb::kGetText copies into a buffer the caller sized with lb::kGetTextLen.
      std::intptr_t length = lb::kErr;
      desktop->WithWindow(window, [&](Window& w) {
        if (index < 0 || static_cast<std::size_t>(index) >= w.items.size()) return;
        const std::string& item = w.items[static_cast<std::size_t>(index)];
        length = static_cast<std::intptr_t>(item.size());
        if (message == lb::kGetText && lParam != 0) {
          char* buffer = reinterpret_cast<char*>(lParam);
          std::memcpy(buffer, item.c_str(), item.size() + 1);
        }
      });
      return length;
    }
    case lb::kSetCurSel: {
      std::intptr_t result = lb::kErr;
      desktop->WithWindow(window, [&](Window& w) {
        if (w.style & lbs::kNoSel) return;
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
    case lb::kGetCurSel: {
      std::intptr_t sel = lb::kErr;
      desktop->WithWindow(window, [&](Window& w) { sel = w.curSel; });
      return sel;
    }
    case lb::kFindString:
    case lb::kFindStringExact: {
      std::string wanted = TextParam(lParam);
      std::intptr_t found = lb::kErr;
      desktop->WithWindow(window, [&](Window& w) {
        std::size_t n = w.items.size();
        std::size_t from = index < 0 ? 0 : static_cast<std::size_t>(index) + 1;
        for (std::size_t k = 0; k < n; ++k) {
          std::size_t i = (from + k) % n;
          const std::string& item = w.items[i];
          bool hit =
              message == lb::kFindStringExact
                  ? EqualsNoCase(item, wanted)
                  : item.size() >= wanted.size() &&
                        EqualsNoCase(std::string_view(item).substr(0, wanted.size()), wanted);
          if (hit) {
            found = static_cast<std::intptr_t>(i);
            return;
          }
        }
      });
      return found;
    }
    case lb::kSetHorizontalExtent:
      desktop->WithWindow(window,
                          [&](Window& w) { w.horizontalExtent = static_cast<int>(wParam); });
      return 0;
    case lb::kGetHorizontalExtent: {
      int extent = 0;
      desktop->WithWindow(window, [&](Window& w) { extent = w.horizontalExtent; });
      return extent;
    }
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
