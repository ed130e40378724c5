/*
 * Holds SIGINT, and outside Windows also SIGTERM and SIGHUP, for an object's lifetime and delivers
 * a held one at the end. On Windows a handler only sets a flag, and the destructor puts back the
 * earlier handler before raising SIGINT again. Elsewhere the signals are blocked in the thread's
 * mask, pending ones are found with sigpending and drained with sigtimedwait, and restoring the
 * mask delivers them.
 */
#include "frontend/held_interrupts.h"

#include <cstdio>
#include <initializer_list>

#ifdef _WIN32

namespace tolvane {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void Hold(int) {
  interrupted = 1;
  std::signal(SIGINT, &Hold);  // the run time resets a handler when it calls it
}

}  // namespace

HeldInterrupts::HeldInterrupts() : before_(std::signal(SIGINT, &Hold)) {}

bool HeldInterrupts::Pending() {
  return interrupted != 0;
}

bool HeldInterrupts::Take() {
  const bool taken = interrupted != 0;
  interrupted = 0;
  return taken;
}

HeldInterrupts::~HeldInterrupts() {
  // The earlier handler is restored before raise, so the held signal acts as it would have. If the
  // constructor's signal call failed, the default action is used.
  std::signal(SIGINT, before_ == SIG_ERR ? SIG_DFL : before_);
  if (Take()) {
    std::fputs("tolvane: interrupted; the interruption was held until the files were whole\n",
               stderr);
    std::fflush(stderr);
    std::raise(SIGINT);
  }
}

HeldInterrupts::Released::Released(const HeldInterrupts& held) : held_(held) {
  std::signal(SIGINT, SIG_DFL);
  // A signal held before Released is raised now under the default action.
  if (HeldInterrupts::Take()) std::raise(SIGINT);
}

HeldInterrupts::Released::~Released() {
  std::signal(SIGINT, &Hold);
}

}  // namespace tolvane

#else

#include <pthread.h>

namespace tolvane {

HeldInterrupts::HeldInterrupts() {
  sigemptyset(&held_);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held_, signal);
  pthread_sigmask(SIG_BLOCK, &held_, &before_);
}

bool HeldInterrupts::Pending() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigismember(&pending, signal) == 1) return true;
  }
  return false;
}

bool HeldInterrupts::Take() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  const timespec now{0, 0};
  bool taken = false;
  while (sigtimedwait(&signals, nullptr, &now) > 0) taken = true;
  return taken;
}

HeldInterrupts::~HeldInterrupts() {
  if (Pending()) {
    std::fputs("tolvane: interrupted; the interruption was held until the files were whole\n",
               stderr);
    std::fflush(stderr);
  }
  // Restoring the earlier mask delivers any pending signal at this point.
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

HeldInterrupts::Released::Released(const HeldInterrupts& held) : held_(held) {
  pthread_sigmask(SIG_UNBLOCK, &held_.held_, nullptr);
}

HeldInterrupts::Released::~Released() {
  pthread_sigmask(SIG_BLOCK, &held_.held_, nullptr);
}

}  // namespace tolvane

#endif
