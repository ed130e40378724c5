// Messages and timers of the desktop: each thread's queue of posted messages, messages sent
// to it from other threads, the user's input for it, and its timers. Every wait for a message
// is a kernel wait on the machine's clock until the earliest timer of the thread is due.
#include <algorithm>

#include "platform/standin/desktop.h"
#include "platform/standin/machine.h"

namespace plat::standin {

namespace {

// Both bounds zero means no filter, so every message matches; otherwise the range is inclusive.
// For example, first 0x100 and last 0x108 take 0x100 through 0x108.
bool InRange(std::uint32_t message, std::uint32_t first, std::uint32_t last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

}  // namespace

// The procedure is copied out under the desktop lock and called after the lock is released, so a
// window procedure can call back into the desktop. An unknown handle gives 0, and a window without
// a procedure goes to DefWindowProc.
std::intptr_t Desktop::CallProc(HWnd handle, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  WndProc proc = nullptr;
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr) return 0;
    proc = window->proc;
  }
  if (proc == nullptr) return DefWindowProc(handle, message, wParam, lParam);
  return proc(handle, message, wParam, lParam);
}

// A foreign window only takes WM_COMMAND, which is written to frontends.log as its title and the
// low word of wParam. Every other message, and an unknown handle, gives 0.
std::intptr_t Desktop::SendToForeign(HWnd handle, std::uint32_t message, std::uintptr_t wParam) {
  if (message != wm::kCommand) return 0;
  std::string title;
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr) return 0;
    title = window->text;
  }
  machine_.AppendLog("frontends.log", title + ": WM_COMMAND " + std::to_string(LoWord(wParam)));
  return 0;
}

// A send to a window of the calling thread runs its procedure directly. A send to another thread
// blocks in SendToThread until that thread answers.
std::intptr_t Desktop::SendMessage(HWnd handle, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
  std::uint32_t me = Me();
  std::uint32_t thread = 0;
  {
    auto lock = Locked();
    Window* window = Find(lock, handle);
    if (window == nullptr) return 0;
    if (window->kind == WindowKind::kForeign) {
      // The lock is dropped first because SendToForeign takes it again itself.
      lock.unlock();
      return SendToForeign(handle, message, wParam);
    }
    thread = window->thread;
  }
  if (thread == me) return CallProc(handle, message, wParam, lParam);
  return SendToThread(thread, handle, message, wParam, lParam);
}

std::intptr_t Desktop::SendDlgItemMessage(HWnd dialog, int id, std::uint32_t message,
                                          std::uintptr_t wParam, std::intptr_t lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

// The SentMessage is shared, so the sender and the handling thread can both reach it and the
// sender can still take it back. A target thread that is not alive gets nothing and the result is
// 0.
std::intptr_t Desktop::SendToThread(std::uint32_t thread, HWnd handle, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
  std::uint32_t me = Me();
  auto sent = std::make_shared<SentMessage>();
  sent->window = handle;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  Kernel& kernel = machine_.kernel();
  auto lock = Locked();
  if (!kernel.ThreadAlive(lock, thread)) return 0;
  state_->queues[thread].sent.push_back(sent);
  kernel.NotifyAll(lock);
  // The wait has no deadline. It ends when the answer is in, when the target ends, or when
  // something is sent to this thread.
  for (;;) {
    // While it waits for the answer, the sender handles what is sent to it, so that two
    // threads sending to each other do not wait for ever.
    kernel.WaitUntil(
        lock,
        [&] {
          auto own = state_->queues.find(me);
          return sent->done || !kernel.ThreadAlive(lock, thread) ||
                 (own != state_->queues.end() && !own->second.sent.empty());
        },
        std::nullopt);
    if (sent->done) return sent->result;
    // On a dead target or a closing machine, the message is taken back out of the target's queue,
    // so no one handles it later, and 0 is returned.
    if (!kernel.ThreadAlive(lock, thread) || kernel.shuttingDown(lock)) {
      auto queue = state_->queues.find(thread);
      if (queue != state_->queues.end()) std::erase(queue->second.sent, sent);
      return 0;
    }
    // HandleSentMessages takes the lock itself and runs window procedures, so the lock is released
    // around it.
    lock.unlock();
    HandleSentMessages(me);
    lock.lock();
  }
}

// Messages are popped one at a time under the lock, and each procedure runs unlocked. The result
// and done are stored under the lock, and NotifyAll lets the blocked sender's predicate see done.
// It returns once the thread's sent queue is empty.
void Desktop::HandleSentMessages(std::uint32_t me) {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      auto lock = Locked();
      auto queue = state_->queues.find(me);
      if (queue == state_->queues.end() || queue->second.sent.empty()) return;
      sent = queue->second.sent.front();
      queue->second.sent.pop_front();
    }
    std::intptr_t result = CallProc(sent->window, sent->message, sent->wParam, sent->lParam);
    auto lock = Locked();
    sent->result = result;
    sent->done = true;
    machine_.kernel().NotifyAll(lock);
  }
}

// Input is a callback that runs on the window's own thread, at that thread's next TakeMessage
// through RunInput. Unknown and foreign windows drop it.
void Desktop::QueueInput(HWnd window, std::function<void()> input) {
  auto lock = Locked();
  Window* w = Find(lock, window);
  if (w == nullptr || w->kind == WindowKind::kForeign) return;
  state_->queues[w->thread].input.push_back(std::move(input));
  machine_.kernel().NotifyAll(lock);
}

// Each callback is moved out under the lock and run without it, so input may itself send or post
// messages.
void Desktop::RunInput(std::uint32_t me) {
  for (;;) {
    std::function<void()> input;
    {
      auto lock = Locked();
      auto queue = state_->queues.find(me);
      if (queue == state_->queues.end() || queue->second.input.empty()) return;
      input = std::move(queue->second.input.front());
      queue->second.input.pop_front();
    }
    input();
  }
}

// With no window, the message goes to the calling thread's own queue. A foreign window gets it at
// once through SendToForeign and this still reports success. The time is the kernel's milliseconds
// cut to 32 bits, and the point is the current cursor.
bool Desktop::PostMessage(HWnd handle, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
  if (handle == HWnd::kNone) return PostThreadMessage(Me(), message, wParam, lParam);
  auto lock = Locked();
  Window* window = Find(lock, handle);
  if (window == nullptr) return false;
  if (window->kind == WindowKind::kForeign) {
    lock.unlock();
    SendToForeign(handle, message, wParam);
    return true;
  }
  Msg msg{handle,
          message,
          wParam,
          lParam,
          static_cast<std::uint32_t>(machine_.kernel().NowMsLocked(lock)),
          state_->cursorPos};
  state_->queues[window->thread].posted.push_back(msg);
  machine_.kernel().NotifyAll(lock);
  return true;
}

// This fails only when the thread is not alive; operator[] creates the queue on demand.
bool Desktop::PostThreadMessage(std::uint32_t threadId, std::uint32_t message,
                                std::uintptr_t wParam, std::intptr_t lParam) {
  auto lock = Locked();
  if (!machine_.kernel().ThreadAlive(lock, threadId)) return false;
  Msg msg{HWnd::kNone,
          message,
          wParam,
          lParam,
          static_cast<std::uint32_t>(machine_.kernel().NowMsLocked(lock)),
          state_->cursorPos};
  state_->queues[threadId].posted.push_back(msg);
  machine_.kernel().NotifyAll(lock);
  return true;
}

// Quit is a flag, not a queued message, so a second call replaces the code. TakeMessage delivers
// it only after every matching posted message.
void Desktop::PostQuitMessage(int exitCode) {
  std::uint32_t me = Me();
  auto lock = Locked();
  ThreadQueue& queue = state_->queues[me];
  queue.quit = true;
  queue.quitCode = exitCode;
  machine_.kernel().NotifyAll(lock);
}

// The order is sent messages, then input callbacks, then posted messages oldest first, then quit,
// then the earliest due timer. With remove false, nothing is consumed, so a peek of a timer leaves
// its due time as it is.
bool Desktop::TakeMessage(Msg& out, HWnd filter, std::uint32_t first, std::uint32_t last,
                          bool remove) {
  std::uint32_t me = Me();
  HandleSentMessages(me);
  RunInput(me);
  auto lock = Locked();
  ThreadQueue& queue = state_->queues[me];
  auto forFilter = [&](HWnd target) { return Targets(lock, target, filter); };
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (InRange(it->message, first, last) && forFilter(it->hwnd)) {
      out = *it;
      if (remove) {
        queue.posted.erase(it);
        queue.lastMessagePos = out.pt;
      }
      return true;
    }
  }
  if (queue.quit && InRange(wm::kQuit, first, last)) {
    // The exit code travels in wParam, and the time is 0.
    out = Msg{HWnd::kNone, wm::kQuit, static_cast<std::uintptr_t>(queue.quitCode), 0, 0, {}};
    if (remove) queue.quit = false;
    return true;
  }
  // Timers are low-priority messages: one wm::kTimer when the timer is due and nothing else
  // is waiting; ticks missed meanwhile are not made up.
  std::uint64_t now = machine_.kernel().NowMsLocked(lock);
  Timer* due = nullptr;
  for (Timer& timer : state_->timers) {
    if (timer.thread != me || timer.due > now || !InRange(wm::kTimer, first, last)) continue;
    if (timer.window != HWnd::kNone && !forFilter(timer.window)) continue;
    if (due == nullptr || timer.due < due->due) due = &timer;
  }
  if (due == nullptr) return false;
  out = Msg{due->window,
            wm::kTimer,
            due->id,
            reinterpret_cast<std::intptr_t>(due->procedure),
            static_cast<std::uint32_t>(now),
            state_->cursorPos};
  if (remove) {
    // The next due time is always the first multiple of the period after now. For example, period
    // 100, due 1000 and now 1250 give 250/100+1 = 3, so due becomes 1300. With now equal to due it
    // advances by one period.
    due->due += due->period * ((now - due->due) / due->period + 1);
    queue.lastMessagePos = out.pt;
  }
  return true;
}

// The filter matches the target itself or any ancestor reached through child windows. The walk
// stops at the first window without ws::kChild, so a top-level window's parent never matches.
bool Desktop::Targets(const Lock& lock, HWnd target, HWnd filter) {
  if (filter == HWnd::kNone) return true;
  for (Window* w = Find(lock, target); w != nullptr; w = Find(lock, w->parent)) {
    if (w->handle == filter) return true;
    if (!(w->style & ws::kChild)) break;
  }
  return false;
}

// This is the wake-up test, run under the lock. Pending sent messages or input count whatever the
// filter, because TakeMessage handles them before filtering. A wait can therefore wake, take
// nothing and wait again.
bool Desktop::HasInput(const Lock& lock, std::uint32_t me, HWnd filter, std::uint32_t first,
                       std::uint32_t last) {
  auto queue = state_->queues.find(me);
  if (queue != state_->queues.end()) {
    const ThreadQueue& q = queue->second;
    if (!q.sent.empty() || !q.input.empty()) return true;
    if (q.quit && InRange(wm::kQuit, first, last)) return true;
    for (const Msg& m : q.posted) {
      if (InRange(m.message, first, last) && Targets(lock, m.hwnd, filter)) return true;
    }
  }
  if (!InRange(wm::kTimer, first, last)) return false;
  std::uint64_t now = machine_.kernel().NowMsLocked(lock);
  return std::any_of(state_->timers.begin(), state_->timers.end(), [&](const Timer& t) {
    return t.thread == me && t.due <= now &&
           (t.window == HWnd::kNone || Targets(lock, t.window, filter));
  });
}

// This ignores filter and range and gives the earliest due time of all the thread's timers, even
// one already past.
std::optional<std::uint64_t> Desktop::NextTimerDue(const Lock&, std::uint32_t me) {
  std::optional<std::uint64_t> next;
  for (const Timer& timer : state_->timers) {
    if (timer.thread == me && (!next || timer.due < *next)) next = timer.due;
  }
  return next;
}

// The deadline is the earlier of the thread's next timer and `until`. timerVersion is read first,
// so that a SetTimer or KillTimer from another thread wakes the wait to work out a new deadline.
// The result is false only when the machine is shutting down.
bool Desktop::WaitForInput(std::optional<std::uint64_t> until, HWnd filter, std::uint32_t first,
                           std::uint32_t last) {
  std::uint32_t me = Me();
  Kernel& kernel = machine_.kernel();
  auto lock = Locked();
  if (kernel.shuttingDown(lock)) return false;
  std::uint64_t version = state_->timerVersion;
  std::optional<std::uint64_t> deadline = NextTimerDue(lock, me);
  if (until && (!deadline || *until < *deadline)) deadline = until;
  kernel.WaitUntil(
      lock,
      [&] { return HasInput(lock, me, filter, first, last) || state_->timerVersion != version; },
      deadline);
  return !kernel.shuttingDown(lock);
}

// A closing machine gets a made-up WM_QUIT with code 0, so message loops end.
int Desktop::GetMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last) {
  for (;;) {
    if (TakeMessage(message, window, first, last, true)) {
      return message.message == wm::kQuit ? 0 : 1;
    }
    if (!WaitForInput(std::nullopt, window, first, last)) {
      message = Msg{HWnd::kNone, wm::kQuit, 0, 0, 0, {}};
      return 0;
    }
  }
}

// This never waits, but it still handles sent messages and input through TakeMessage.
bool Desktop::PeekMessage(Msg& message, HWnd window, std::uint32_t first, std::uint32_t last,
                          std::uint32_t removeFlags) {
  return TakeMessage(message, window, first, last, (removeFlags & pm::kRemove) != 0);
}

bool Desktop::WaitMessage() {
  HandleSentMessages(Me());
  return WaitForInput(std::nullopt, HWnd::kNone, 0, 0);
}

// No character messages are produced; every message reports false.
bool Desktop::TranslateMessage(const Msg&) {
  return false;
}

// A timer message carrying a procedure in lParam calls that procedure, with the message time as
// its last argument, instead of the window procedure. Messages without a window give 0.
std::intptr_t Desktop::DispatchMessage(const Msg& message) {
  if (message.message == wm::kTimer && message.lParam != 0) {
    auto procedure = reinterpret_cast<TimerProc>(message.lParam);
    procedure(message.hwnd, wm::kTimer, message.wParam, message.time);
    return 0;
  }
  if (message.hwnd == HWnd::kNone) return 0;
  return CallProc(message.hwnd, message.message, message.wParam, message.lParam);
}

// The walk is the same one Targets makes: the message must belong to the dialog or one of its
// child windows.
bool Desktop::IsDialogMessage(HWnd dialog, const Msg& message) {
  {
    auto lock = Locked();
    bool mine = false;
    for (Window* w = Find(lock, message.hwnd); w != nullptr; w = Find(lock, w->parent)) {
      if (w->handle == dialog) {
        mine = true;
        break;
      }
      if (!(w->style & ws::kChild)) break;
    }
    if (!mine) return false;
  }
  constexpr std::uintptr_t kEscape = 0x1B;
  constexpr std::uintptr_t kReturn = 0x0D;
  if (message.message == wm::kKeyDown && message.wParam == kEscape) {
    SendMessage(dialog, wm::kCommand, MakeWParam(id::kCancel, bn::kClicked),
                static_cast<std::intptr_t>(GetDlgItem(dialog, id::kCancel)));
    return true;
  }
  if (message.message == wm::kKeyDown && message.wParam == kReturn) {
    // The default button comes from DM_GETDEFID when its high word is dm::kHasDefId; otherwise
    // IDOK is clicked.
    auto defId = static_cast<std::uintptr_t>(SendMessage(dialog, dm::kGetDefId, 0, 0));
    int id = HiWord(defId) == dm::kHasDefId ? LoWord(defId) : id::kOk;
    SendMessage(dialog, wm::kCommand, MakeWParam(static_cast<std::uint32_t>(id), bn::kClicked),
                static_cast<std::intptr_t>(GetDlgItem(dialog, id)));
    return true;
  }
  // Any other message of the dialog is dispatched and counted as handled.
  DispatchMessage(message);
  return true;
}

// The period is at least 10 ms and the first due time is now plus the period. The timer belongs to
// the window's thread, not the caller. A window timer with the same id is reset in place. Thread
// timers match only within the calling thread, and id 0 always makes a new one.
std::uintptr_t Desktop::SetTimer(HWnd window, std::uintptr_t id, std::uint32_t elapseMs,
                                 TimerProc procedure) {
  if (machine_.faults().Check("SetTimer") != err::kSuccess) return 0;
  constexpr std::uint32_t kMinimumMs = 10;
  std::uint32_t me = Me();
  auto lock = Locked();
  std::uint32_t thread = me;
  if (window != HWnd::kNone) {
    Window* w = Find(lock, window);
    if (w == nullptr || w->kind == WindowKind::kForeign) return 0;
    thread = w->thread;
  }
  std::uint32_t period = std::max(elapseMs, kMinimumMs);
  std::uint64_t due = machine_.kernel().NowMsLocked(lock) + period;
  auto existing = std::find_if(state_->timers.begin(), state_->timers.end(), [&](Timer& t) {
    return t.window == window && t.id == id && (window != HWnd::kNone || t.thread == me);
  });
  if (existing == state_->timers.end() || (window == HWnd::kNone && id == 0)) {
    // A new thread timer always gets a fresh id from nextTimerId, whatever id was asked for.
    if (window == HWnd::kNone) id = state_->nextTimerId++;
    state_->timers.push_back(Timer{window, id, thread, period, due, procedure});
  } else {
    existing->period = period;
    existing->due = due;
    existing->procedure = procedure;
  }
  // Raising timerVersion wakes threads in WaitForInput so they recompute their deadline.
  ++state_->timerVersion;
  machine_.kernel().NotifyAll(lock);
  // A window timer created with id 0 reports 1, so success is never zero.
  return window == HWnd::kNone || id != 0 ? id : 1;
}

// Timers match on window and id only, not on thread. It returns false when none matched.
bool Desktop::KillTimer(HWnd window, std::uintptr_t id) {
  auto lock = Locked();
  auto gone = std::erase_if(state_->timers,
                            [&](const Timer& t) { return t.window == window && t.id == id; });
  if (gone == 0) return false;
  ++state_->timerVersion;
  machine_.kernel().NotifyAll(lock);
  return true;
}

}  // namespace plat::standin
