#include "frontend/held_interrupts.h"

#include <pthread.h>

#include <cstdio>
#include <initializer_list>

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

HeldInterrupts::~HeldInterrupts() {
  if (Pending()) {
    std::fputs("tolvane: interrupted; the interruption was held until the files were whole\n",
               stderr);
    std::fflush(stderr);
  }
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

HeldInterrupts::Released::Released(const HeldInterrupts& held) : held_(held) {
  pthread_sigmask(SIG_UNBLOCK, &held_.held_, nullptr);
}

HeldInterrupts::Released::~Released() {
  pthread_sigmask(SIG_BLOCK, &held_.held_, nullptr);
}

}  // namespace tolvane
