// Ctrl-C (SIGINT), SIGTERM and SIGHUP held while a command must not be cut short: a restore's
// preparation writes the files the machine's next start runs, and a process ended between
// creating one and writing it would leave it half written. Blocked before the machine opens,
// so that every thread the machine and the library start inherits the block.
#pragma once

#include <csignal>

namespace tolvane {

class HeldInterrupts {
 public:
  /// Blocks the signals in the calling thread, which must be the only one of the process.
  HeldInterrupts();
  /// Unblocks them: one that came meanwhile is then delivered and ends the process as it
  /// would have (unless it is ignored), after a line on standard error saying so.
  ~HeldInterrupts();
  HeldInterrupts(const HeldInterrupts&) = delete;
  HeldInterrupts& operator=(const HeldInterrupts&) = delete;

  /// True when one of the signals came and waits.
  static bool Pending();
  /// Takes the signals that came and wait, as a command that ends at them does (so that they
  /// end the process no more): true when there was one.
  static bool Take();

  /// Lets the signals through in the calling thread while it lives (as while waiting for
  /// another program, before anything is written): one that comes then ends the process at
  /// once, or is the terminal's to handle when the terminal user has it. Every other thread
  /// keeps them blocked, so the calling thread is the one that takes them.
  class Released {
   public:
    explicit Released(const HeldInterrupts& held);
    ~Released();
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

   private:
    const HeldInterrupts& held_;
  };

 private:
#ifdef _WIN32
  // Windows has no signal masks: the C run time's handlers hold Ctrl-C (SIGINT) instead.
  using Handler = void (*)(int);
  Handler before_ = SIG_DFL;
#else
  sigset_t held_;
  sigset_t before_;
#endif
};

}  // namespace tolvane
