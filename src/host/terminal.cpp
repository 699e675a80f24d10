#include "host/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/console.h"
#include "console/screen.h"
#include "host/curses_library.h"
#include "host/key_protocols.h"
#include "host/terminal_database.h"
#include "host/terminal_key_reader.h"
#include "host/terminal_painter.h"
#include "host/terminal_signals.h"

namespace lf {

namespace {

constexpr int kMinColumns = 40;
constexpr int kMinRows = TerminalPainter::kMinRows;

// Clears a flag on every way out of a scope, a thrown exit included.
struct ClearOnExit {
  bool* flag;
  ~ClearOnExit() { *flag = false; }
};

const char* capability(const CursesLibrary& curses, const char* name) {
  const char* value = curses.tigetStr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr
                                                                  : value;
}

// What puts the terminal back, written by a fatal-signal handler: the
// terminfo strings without their padding delays.
std::string restoreBytes(const CursesLibrary& curses) {
  std::string bytes;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    if (std::strcmp(name, "rmcup") == 0) bytes += kKeyProtocolsOff;
    const char* value = capability(curses, name);
    for (const char* c = value; c != nullptr && *c != '\0'; ++c) {
      if (c[0] == '$' && c[1] == '<') {
        while (*c != '\0' && *c != '>') ++c;
        if (*c == '\0') break;
        continue;
      }
      bytes.push_back(*c);
    }
  }
  return bytes;
}

std::string sizeText(int columns, int rows) {
  return std::to_string(columns) + " columns and " + std::to_string(rows) +
         " rows";
}

std::string tooSmall(int columns, int rows) {
  return "a terminal of at least " + sizeText(kMinColumns, kMinRows) +
         " is needed; this one has " + sizeText(columns, rows);
}

// Writes `bytes` to the terminal after whatever curses holds for it.
void writeToTerminal(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Puts the terminal back once its restore is disarmed: the key protocols
// and curses end (where its library is at hand), then the modes and the
// signal handling are those found at the start.
void putBack(const CursesLibrary* curses) {
  if (curses != nullptr) {
    writeToTerminal(kKeyProtocolsOff);
    curses->endWin();
  }
  std::fflush(stdout);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminalModes());
  removeTerminalSignals();
}

}  // namespace

Terminal::Terminal(Clock* clock) : clock_(clock) {}

Terminal::~Terminal() {
  reader_.reset();
  if (disarmTerminalRestore()) putBack(curses_.get());
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

bool Terminal::open(std::string* why) {
  if (open_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *why = "a terminal on standard input and output is needed";
    return false;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      (size.ws_col < kMinColumns || size.ws_row < kMinRows)) {
    *why = tooSmall(size.ws_col, size.ws_row);
    return false;
  }
  if (!curses_) curses_ = CursesLibrary::load(why);
  if (!curses_) return false;
  const CursesLibrary& curses = *curses_;
  // Only the character type: number forms stay those of the C locale.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  const char* type = std::getenv("TERM");
  std::string typeText = type ? type : "";
  int colours = terminalTypeColours(curses, STDOUT_FILENO);
  if (colours < 0) {
    *why = "a terminal type known to the terminal database is needed (TERM=" +
           typeText + ")";
    return false;
  }
  if (colours < 8) {
    *why = "a terminal with colours is needed (TERM=" + typeText +
           (colours == 0 ? " has none)"
                         : " has only " + std::to_string(colours) + ")");
    return false;
  }

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
    *why = std::string("a pipe could not be made: ") + std::strerror(errno);
    return false;
  }
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  termios savedModes{};
  tcgetattr(STDIN_FILENO, &savedModes);
  installTerminalSignals(wakeWrite_);
  curses.useTioctl(TRUE);
  if (curses.newTerm(nullptr, stdout, stdin) == nullptr) {
    removeTerminalSignals();
    *why = "the terminal could not be started (TERM=" + typeText + ")";
    return false;
  }
  const int lines = *curses.screenLines;
  const int columns = *curses.screenCols;
  if (lines < kMinRows || columns < kMinColumns) {
    curses.endWin();
    removeTerminalSignals();
    *why = tooSmall(columns, lines);
    return false;
  }
  WINDOW* window = *curses.stdScr;
  curses.startColor();
  curses.raw();
  curses.noEcho();
  curses.noNl();
  curses.typeAhead(-1);
  curses.leaveOk(window, TRUE);
  curses.cursSet(0);
  // Application cursor keys and keypad, so that the keypad's 4 and 6 can be
  // told from the digits; curses takes them back on every restore.
  curses.keypad(window, TRUE);
  painter_ = std::make_unique<TerminalPainter>(&curses, utf8_);
  curses.wErase(window);
  curses.wRefresh(window);
  askModifyOtherKeys_ = !typeText.starts_with("linux");
  // On the alternate screen, where the kitty flags the program pushes are
  // its own.
  writeToTerminal(keyProtocolsOn(askModifyOtherKeys_));
  armTerminalRestore(restoreBytes(curses), savedModes);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(restoreTerminal) == 0;
  open_ = true;
  return true;
}

bool Terminal::hasTextMode(int columns) {
  return open_ && (columns == kMinColumns || *curses_->screenCols >= columns);
}

void Terminal::screenChanged(const Screen& screen) {
  screen_ = &screen;
  dirty_ = true;
  if (!writingLateText_ && frameDue_.load(std::memory_order_relaxed)) draw();
}

void Terminal::service(Keyboard* keyboard) {
  if (!reader_) attach(keyboard);
  if (signalNotesPending() || bellRequested_.load(std::memory_order_relaxed)) {
    actOnNotes();
  }
  if (dirty_ && frameDue_.load(std::memory_order_relaxed)) draw();
}

void Terminal::waitForInput(Keyboard* keyboard,
                            std::chrono::nanoseconds limit) {
  attach(keyboard);
  actOnNotes();
  if (dirty_) draw();
  keyboard->blockForArrival(limit);
  actOnNotes();
}

void Terminal::requestBell() {
  bellRequested_ = true;
  if (wakeWrite_ >= 0) {
    char byte = 0;
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
  }
}

void Terminal::attach(Keyboard* keyboard) {
  if (reader_ || !open_) return;
  FrameTimer timer{clock_, kFrame, [this] {
                     frameDue_.store(true, std::memory_order_relaxed);
                   }};
  reader_ = std::make_unique<TerminalKeyReader>(
      STDIN_FILENO, wakeRead_, wakeWrite_, utf8_, keyboard, std::move(timer));
}

void Terminal::actOnNotes() {
  if (bellRequested_.exchange(false) && open_ && terminalRestoreArmed()) {
    curses_->beep();
  }
  if (!signalNotesPending()) return;
  SignalNotes notes = takeSignalNotes();
  if (notes.exitSignal != 0) throw ProgramExit{128 + notes.exitSignal, ""};
  if (!open_) return;
  if (notes.stopAsked) suspend();
  if (notes.resized) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
      curses_->resizeTerm(size.ws_row, size.ws_col);
    }
  }
  if (notes.stopAsked || notes.resized || notes.continued) {
    painter_->invalidate();
    dirty_ = true;
    draw();
  }
}

void Terminal::suspend() {
  if (!disarmTerminalRestore()) return;
  writeToTerminal(kKeyProtocolsOff);
  curses_->endWin();
  stopProcessNow();
  // Continued: a refresh takes the terminal back, modes and all.
  curses_->wRefresh(*curses_->stdScr);
  writeToTerminal(keyProtocolsOn(askModifyOtherKeys_));
  armTerminalRestore(restoreBytes(*curses_), savedTerminalModes());
}

void Terminal::draw() {
  // A job that only prints never makes a keyboard operation, so the frames
  // are where its signals and resizes are seen.
  if (!actingOnNotes_ && signalNotesPending()) {
    actingOnNotes_ = true;
    ClearOnExit done{&actingOnNotes_};
    actOnNotes();
    if (!dirty_) return;  // acting on them painted the screen
  }
  if (!open_ || screen_ == nullptr || !terminalRestoreArmed()) return;
  {
    writingLateText_ = true;
    ClearOnExit done{&writingLateText_};
    screen_->writeLateText();
  }
  painter_->paint(*screen_);
  dirty_ = false;
  // The next frame waits for the timer that this byte starts; until then a
  // change only marks the screen.
  frameDue_.store(false, std::memory_order_relaxed);
  char byte = TerminalKeyReader::kFrameByte;
  [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
}

void restoreTerminal() {
  if (!disarmTerminalRestore()) return;
  // An armed restore means a terminal loaded and started curses. This may
  // run at exit, with no terminal left to own the table; the libraries stay
  // loaded for the rest of the process, so this finds the same ones.
  std::string why;
  putBack(CursesLibrary::load(&why).get());
}

}  // namespace lf
