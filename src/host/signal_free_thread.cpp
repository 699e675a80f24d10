#include "host/signal_free_thread.h"

#include <signal.h>

#include <utility>

namespace lf {

std::thread startSignalFreeThread(std::function<void()> body) {
  sigset_t all, previous;
  sigfillset(&all);
  for (int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigdelset(&all, fatal);
  }
  // A new thread starts with its creator's mask.
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace lf
