#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "console/clock.h"
#include "console/display.h"
#include "console/keyboard.h"

namespace lf {

class CursesLibrary;
class Screen;
class TerminalKeyReader;
class TerminalPainter;

/// The PC console in a terminal, through ncursesw, which it loads when it
/// opens (so that no other run maps it): shows the screen model
/// centred in the terminal with a frame in the border colour, and reads the
/// terminal's keys as PC keys.
///
/// The screen is drawn at most about 60 times a second while the program
/// works, and always before it waits for a key, so that a long job writes
/// no more to the terminal than its frames. Keys are read by a thread of
/// its own from the first keyboard operation on; its frame timer marks when
/// the next frame is due, so that a change or a key test between frames
/// costs no clock reading and no system call.
///
/// Signals: SIGTERM, SIGHUP, SIGINT and SIGQUIT end the program through the
/// next keyboard operation, which throws ProgramExit{128 + signal}; SIGTSTP
/// restores the terminal and stops, and the screen is drawn again when the
/// process continues; a resize draws again at once; fatal signals restore
/// the terminal before the process ends.
///
/// Everything but `requestBell` runs on the program's thread. The keyboard
/// that the first keyboard operation names receives the keys from the
/// reader thread: it must outlive the terminal.
class Terminal : public Display, public KeySource {
 public:
  /// `clock` paces the drawing, on the key reader's thread.
  explicit Terminal(Clock* clock);
  /// Restores the terminal and stops the key reader.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  /// Takes over the terminal on standard input and output: alternate
  /// screen, hidden cursor, raw keys without signal keys (Ctrl-C is 3,
  /// Ctrl-Z is 26), application cursor keys and keypad, and keys that tell
  /// Esc from Alt where the terminal has them (keyProtocolsOn). Needs a
  /// terminal known to the terminal database, with colours, of at least 40
  /// columns and 24 rows, and the libraries ncursesw and tinfo. Otherwise false
  /// with `why` saying what is needed; the terminal is then left as it was.
  bool open(std::string* why);

  /// True for 40 columns once open, and for 80 where the terminal is that
  /// wide.
  bool hasTextMode(int columns) override;
  /// Draws when a frame is due.
  void screenChanged(const Screen& screen) override;
  /// True: the screen's late text is written before each frame.
  bool pacesFrames() const override { return true; }
  /// Draws when a frame is due, rings a requested bell, and acts on noted
  /// signals (may throw ProgramExit). Atomics only when nothing is due.
  void service(Keyboard* keyboard) override;
  /// Draws, then blocks until a key arrives, a signal or resize is noted,
  /// or `limit` has passed.
  void waitForInput(Keyboard* keyboard,
                    std::chrono::nanoseconds limit) override;

  /// Rings the terminal bell at the next keyboard operation. Safe from any
  /// thread.
  void requestBell();

 private:
  static constexpr std::chrono::nanoseconds kFrame{1'000'000'000 / 60};

  void attach(Keyboard* keyboard);
  void actOnNotes();
  void suspend();
  void draw();

  Clock* clock_;
  // Loaded by the first open.
  std::unique_ptr<CursesLibrary> curses_;
  std::unique_ptr<TerminalPainter> painter_;
  const Screen* screen_ = nullptr;
  bool open_ = false;
  bool dirty_ = false;
  bool utf8_ = false;
  // Not on the Linux console, which reads xterm's query as a setting of its
  // own.
  bool askModifyOtherKeys_ = true;
  // Set while noted signals are acted on, which draws.
  bool actingOnNotes_ = false;
  // Set while the screen's late text is written for the frame being drawn,
  // whose changes that frame shows.
  bool writingLateText_ = false;
  // Set by the key reader's frame timer, cleared by every frame.
  std::atomic<bool> frameDue_{true};
  std::atomic<bool> bellRequested_{false};
  std::unique_ptr<TerminalKeyReader> reader_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
};

/// Puts the terminal back as the program found it: normal screen, cursor
/// shown, keys and modes as before, the default signal handling. Safe to
/// call any number of times, from every way out (atexit included); does
/// nothing when no terminal is taken over.
void restoreTerminal();

}  // namespace lf
