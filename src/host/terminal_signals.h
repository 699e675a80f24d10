#pragma once

#include <termios.h>

#include <atomic>
#include <string_view>

namespace lf {

/// What the signal handlers have noted for the program's thread since the
/// last `takeSignalNotes`.
struct SignalNotes {
  /// SIGTERM, SIGHUP, SIGINT or SIGQUIT (the first one), or 0.
  int exitSignal = 0;
  bool resized = false;    // SIGWINCH
  bool stopAsked = false;  // SIGTSTP
  bool continued = false;  // SIGCONT
};

/// Installs the terminal's handlers. The exit signals, SIGWINCH, SIGTSTP and
/// SIGCONT only note themselves and write one byte to `wakeFd` (a
/// non-blocking pipe) so that a waiting reader notices; the fatal signals
/// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and the others whose default
/// action ends the process, SIGUSR1, SIGALRM and the like) put the terminal
/// back as far as the armed restore says, then end the process by their
/// default action. SIGPIPE and SIGXFSZ are the program's to ignore
/// (`ignoreWriteSignals`).
/// Installed before the terminal library starts, so that it keeps its own
/// handlers out.
void installTerminalSignals(int wakeFd);
/// Ignores SIGPIPE and SIGXFSZ for the whole process: an output pipe whose
/// reader quits and a file size limit then make a write fail with EPIPE or
/// EFBIG, a file failure like any other, instead of ending the program.
void ignoreWriteSignals();
/// Ends the process as a SIGPIPE ends it by default, as a filter whose
/// reader has gone does, whatever `ignoreWriteSignals` set.
[[noreturn]] void endAsBrokenPipe();
/// Puts back the handlers that were in force before `installTerminalSignals`.
void removeTerminalSignals();
/// Set by every noting handler, cleared by `takeSignalNotes`.
inline std::atomic<bool> gSignalNoted{false};

/// Whether notes wait to be taken. One atomic load, inline: every key test
/// asks.
inline bool signalNotesPending() {
  return gSignalNoted.load(std::memory_order_relaxed);
}
/// Takes the notes, leaving none.
SignalNotes takeSignalNotes();

/// Lets the fatal-signal handlers restore the terminal: `bytes` are written
/// to standard output and `saved` is set on standard input. At most 256
/// bytes are kept.
void armTerminalRestore(std::string_view bytes, const termios& saved);
/// The terminal modes given to the last `armTerminalRestore`.
const termios& savedTerminalModes();
/// True for the one caller that disarms an armed restore: that caller puts
/// the terminal back; every other caller (and a fatal signal after it) has
/// nothing to do.
bool disarmTerminalRestore();

/// Whether the restore is armed: the terminal is taken over.
bool terminalRestoreArmed();

/// For a stop on the program's thread: lets SIGTSTP take its default
/// action (the process stops), and installs the noting handler again once
/// the process continues.
void stopProcessNow();

}  // namespace lf
