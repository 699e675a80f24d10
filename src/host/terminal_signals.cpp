/*
 * Turns process signals into notes for the program's thread and holds what is needed to put the
 * terminal back. The noting handler only sets atomic flags and wakes the reader; `takeSignalNotes`
 * collects them later, outside the handler. The fatal handler writes the armed restore itself. It
 * and `disarmTerminalRestore` both claim that restore through an exchange on one flag, so it is
 * used once per arming.
 */
#include "host/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/signal_actions.h"

namespace lf {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kNoteSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
// Faults, and the other signals whose default action ends the process.
constexpr int kFatalSignals[] = {SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,
                                 SIGXCPU,   SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
constexpr auto kAllSignals = [] {
  std::array<int, std::size(kExitSignals) + std::size(kNoteSignals) +
                      std::size(kFatalSignals)>
      all{};
  size_t at = 0;
  for (int signal : kExitSignals) all[at++] = signal;
  for (int signal : kNoteSignals) all[at++] = signal;
  for (int signal : kFatalSignals) all[at++] = signal;
  return all;
}();

std::atomic<int> gWakeFd{-1};
std::atomic<int> gExitSignal{0};
std::atomic<bool> gResized{false};
std::atomic<bool> gStopAsked{false};
std::atomic<bool> gContinued{false};

// Guards the bytes, length and modes below, which are changed only while this is false.
std::atomic<bool> gRestoreArmed{false};
char gRestoreBytes[256];
size_t gRestoreLength = 0;
termios gSavedModes;

SavedActions gPrevious;
bool gInstalled = false;

// A stack for the fatal handlers, so that a stack overflow still restores.
alignas(16) char gAltStack[64 * 1024];

// A handler can interrupt its own thread anywhere, so an atomic built on a lock could wait there
// for itself.
static_assert(std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

void onNoteSignal(int signal) {
  // Waking the reader may change errno, which the interrupted code may be about to test.
  int savedErrno = errno;
  if (signal == SIGWINCH) gResized = true;
  if (signal == SIGTSTP) gStopAsked = true;
  if (signal == SIGCONT) gContinued = true;
  if (std::find(std::begin(kExitSignals), std::end(kExitSignals), signal) !=
      std::end(kExitSignals)) {
    // Only the first exit signal is kept: after SIGINT (2), a SIGTERM finds 2 instead of 0 and
    // changes nothing.
    int none = 0;
    gExitSignal.compare_exchange_strong(none, signal);
  }
  // Set after the notes, while `takeSignalNotes` clears it before reading them. A signal landing
  // in between sets it again, so the worst case is an empty take, not a lost note.
  gSignalNoted = true;
  wakeThrough(gWakeFd);
  errno = savedErrno;
}

void onFatalSignal(int signal) {
  if (gRestoreArmed.exchange(false)) {
    [[maybe_unused]] ssize_t n =
        write(STDOUT_FILENO, gRestoreBytes, gRestoreLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
  }
  // The handler was reset on entry; the signal, blocked while the handler
  // runs, takes its default action on return.
  raise(signal);
}

void installNoteHandler(int signal) {
  installHandler(signal, onNoteSignal, SA_RESTART);
}

}  // namespace

void installTerminalSignals(int wakeFd) {
  gWakeFd = wakeFd;
  // A second call only changes the descriptor; saving again would record these handlers as the
  // previous ones.
  if (gInstalled) return;
  gPrevious = SavedActions(kAllSignals);
  stack_t stack{};
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  sigaltstack(&stack, nullptr);
  for (int signal : kExitSignals) installNoteHandler(signal);
  for (int signal : kNoteSignals) installNoteHandler(signal);
  for (int signal : kFatalSignals) {
    installHandler(signal, onFatalSignal, SA_RESETHAND | SA_ONSTACK);
  }
  gInstalled = true;
}

void ignoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void endAsBrokenPipe() {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &fallback, nullptr);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  // A blocked SIGPIPE would stay pending and `raise` would return without ending the process.
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
  ::raise(SIGPIPE);
  ::_exit(128 + SIGPIPE);  // a SIGPIPE that could not end it
}

void removeTerminalSignals() {
  if (!gInstalled) return;
  // The old handlers return before the descriptor is dropped, so the noting handler does not run
  // with -1.
  gPrevious.restore();
  gInstalled = false;
  gWakeFd = -1;
}

SignalNotes takeSignalNotes() {
  gSignalNoted = false;
  SignalNotes notes;
  notes.exitSignal = gExitSignal.exchange(0);
  notes.resized = gResized.exchange(false);
  notes.stopAsked = gStopAsked.exchange(false);
  notes.continued = gContinued.exchange(false);
  return notes;
}

void armTerminalRestore(std::string_view bytes, const termios& saved) {
  // Disarmed during the copy, so that a fatal signal in the middle of it does not write a mixture
  // of old and new bytes.
  gRestoreArmed = false;
  gRestoreLength = std::min(bytes.size(), sizeof gRestoreBytes);
  std::memcpy(gRestoreBytes, bytes.data(), gRestoreLength);
  gSavedModes = saved;
  gRestoreArmed = true;
}

const termios& savedTerminalModes() { return gSavedModes; }

bool disarmTerminalRestore() { return gRestoreArmed.exchange(false); }

bool terminalRestoreArmed() { return gRestoreArmed.load(); }

void stopProcessNow() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  // Normally the process stops inside this call, and the next line runs after SIGCONT.
  raise(SIGTSTP);
  if (gInstalled) installNoteHandler(SIGTSTP);
}

}  // namespace lf
