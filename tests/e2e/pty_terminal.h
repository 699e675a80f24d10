#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lf::e2e {

/// Keys that are sent as a terminal's keyboard sends them (an xterm, with
/// the cursor-key and keypad modes the program has switched on).
enum class NamedKey {
  Enter,
  Tab,
  Backspace,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadEnter,
};

/// Modifier flags for `press` and `pressChar`; combine with |.
namespace mod {
inline constexpr int kNone = 0;
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
}  // namespace mod

/// One cell of the terminal's screen. Colours are the PC colour numbers
/// (0 black, 1 blue, ... 14 yellow, 15 bright white) read back from the
/// terminal's palette; a bold foreground 0 to 7 counts as its bright form
/// 8 to 15 (how 8-colour terminals show bright colours). The terminal's
/// default colours count as 7 on 0.
struct TermCell {
  char32_t unicode = U' ';
  int foreground = 7;
  int background = 0;
  bool blink = false;
  bool bold = false;
};

/// One cell of the PC screen as the terminal shows it: `code` is the code
/// page 437 code whose glyph the terminal shows (-1 when no code has that
/// glyph; a blank reads as 32).
struct PcCell {
  char32_t unicode = U' ';
  int code = 32;
  int foreground = 7;
  int background = 0;
  bool blink = false;
};

/// A program running in a pseudo-terminal whose output is interpreted by
/// libvterm, as an xterm would show it. Tests send keys, wait on conditions
/// of the screen (never for a fixed time) and read characters and colours
/// back, in terminal coordinates or in the PC screen's rows and columns.
///
/// Every wait reads the program's output as it comes; a wait that times out
/// returns false, so a test can report `screenText()` with the failure:
///
///   PtyTerminal term(25, 80);
///   term.start(LINEFITTER_BINARY);
///   ASSERT_TRUE(term.waitForText("Version 3.0")) << term.screenText();
///   term.press(NamedKey::Enter);
///   ASSERT_TRUE(term.waitFor([&] { return term.pcCell(9, 4).code == 22; }));
///
/// Not thread-safe: one test thread drives it.
class PtyTerminal {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

  /// A terminal of `rows` by `columns`.
  explicit PtyTerminal(int rows = 25, int columns = 80);
  /// Kills a child that still runs (SIGKILL) and reaps it.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Before `start`.
  /// Sets `name` in the child's environment, which starts as the test's own
  /// with TERM=xterm-256color, LANG=LC_ALL=C.UTF-8, SDL_AUDIODRIVER=dummy
  /// and without LINES and COLUMNS. An empty value removes the variable.
  void setEnvironment(std::string name, std::string value);
  /// The child's working folder; the test's own when not set.
  void setWorkingDirectory(std::filesystem::path directory);
  /// The width of the PC screen the program shows centred (40 at first).
  void setPcColumns(int columns) { pcColumns_ = columns; }
  /// From `start` on, the terminal offers the kitty keyboard protocol: it
  /// answers the query of its flags, keeps the flags the program pushes
  /// and pops, and while they ask for disambiguation sends Esc, and
  /// characters with Alt or Ctrl, as "CSI code ; modifiers u".
  void offerKittyKeyboard() { kittyKeyboard_ = true; }
  /// The kitty flags in force (0 when none are pushed), and how many times
  /// the program pushed flags.
  int kittyFlags() const {
    return kittyStack_.empty() ? 0 : kittyStack_.back();
  }
  int kittyPushes() const { return kittyPushes_; }
  /// Starts the program as a shell with job control would: in a process
  /// group of its own in the terminal's foreground, below a session leader
  /// that waits for it, so that SIGTSTP stops it (the terminal's session
  /// leader itself is in an orphaned group, where the system ignores
  /// SIGTSTP). The exit status and signals are the program's.
  void setJobControl(bool on) { jobControl_ = on; }

  /// Starts `program` with `args` (not counting argv[0]) on the terminal.
  /// Fails the test (and throws) when the program cannot be started.
  void start(const std::filesystem::path& program,
             const std::vector<std::string>& args = {});
  /// The program's process.
  pid_t pid() const { return programPid_; }

  // Keyboard.
  /// Sends raw bytes, as if the terminal's keyboard had produced them.
  void send(std::string_view bytes);
  /// Types each character of the UTF-8 `text` as a plain key press.
  void type(std::string_view text);
  /// One press of a named key with `mods`, encoded as xterm does in the
  /// modes the program has set (application cursor keys and keypad).
  void press(NamedKey key, int mods = mod::kNone);
  /// One press of a character key with `mods` (Ctrl-C, Alt-X, ...).
  void pressChar(char32_t ch, int mods = mod::kNone);

  // Waiting.
  /// Reads output until `condition` holds or `timeout` has passed; returns
  /// whether it holds. The condition is checked after each piece of output
  /// and at least every 20 ms, so it may also wait on things no output shows.
  /// Also returns (with the condition's value) once the program has ended and
  /// all its output has been read.
  bool waitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kDefaultTimeout);
  /// Waits until `utf8` appears anywhere on the terminal's screen.
  bool waitForText(std::string_view utf8,
                   std::chrono::milliseconds timeout = kDefaultTimeout);
  /// Waits until the PC screen shows `codes` (code page 437 bytes, as the
  /// program prints them) at `row`, `column`.
  bool waitForPcText(int row, int column, std::string_view codes,
                     std::chrono::milliseconds timeout = kDefaultTimeout);
  /// Waits until the program has ended (reading its remaining output).
  bool waitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);

  // The program.
  bool running();
  /// The exit status of a program that ended by exit; -1 otherwise.
  int exitCode() const { return exitCode_; }
  /// The signal that ended the program; 0 when it exited.
  int termSignal() const { return termSignal_; }
  /// Whether the program is stopped (by SIGTSTP or SIGSTOP).
  bool stopped() const;
  /// Sends `signal` to the program.
  void sendSignal(int signal);
  /// Resizes the terminal; the program receives SIGWINCH.
  void resize(int rows, int columns);

  // The terminal's screen (rows and columns count from 1).
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  TermCell termCell(int row, int column) const;
  /// One terminal row as UTF-8, every cell included.
  std::string termRow(int row) const;
  /// The whole screen, rows ended by "\n".
  std::string screenText() const;
  /// Whether the alternate screen is in use.
  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  /// The normal screen with a visible cursor: how a program leaves the
  /// terminal when it has restored it.
  bool restored() const { return !altScreen_ && cursorVisible_; }
  /// The number of times the terminal bell rang.
  int bells() const { return bells_; }
  /// Every byte the program has written so far.
  const std::string& output() const { return output_; }

  // The PC screen: 25 rows (24 on a 24-row terminal) of `pcColumns`,
  // centred: PC row 1 is terminal row pcTop(), column 1 is pcLeft(), as
  // the program places it.
  int pcTop() const;
  int pcLeft() const;
  PcCell pcCell(int row, int column) const;
  /// `length` PC cells from `row`, `column` as code page 437 codes ('?'
  /// for a glyph without a code), comparable with the program's texts.
  std::string pcText(int row, int column, int length) const;

 private:
  struct Vt;

  /// Reads what is there or arrives before `deadline`; false at the
  /// deadline or when nothing more can come.
  bool pump(std::chrono::steady_clock::time_point deadline);
  void reap(bool block);
  void writeToChild(const char* bytes, size_t length);
  /// Acts on the kitty protocol's requests in the output read since the
  /// last call: "CSI > flags u", "CSI < n u" and "CSI ? u".
  void takeKittyRequests();
  /// Sends "CSI code ; modifiers u" when the kitty flags in force ask for
  /// disambiguation; false otherwise.
  bool sendKittyKey(int code, int mods);

  int rows_;
  int columns_;
  int pcColumns_ = 40;
  std::vector<std::pair<std::string, std::string>> environment_;
  std::filesystem::path workingDirectory_;
  std::unique_ptr<Vt> vt_;
  pid_t pid_ = -1;
  int master_ = -1;
  pid_t programPid_ = -1;
  int pidfd_ = -1;
  bool jobControl_ = false;
  bool outputEnded_ = false;
  bool reaped_ = false;
  int exitCode_ = -1;
  int termSignal_ = 0;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int bells_ = 0;
  bool kittyKeyboard_ = false;
  std::vector<int> kittyStack_;
  int kittyPushes_ = 0;
  size_t kittyScanned_ = 0;  // where the output is still to be looked at
  std::string output_;
};

}  // namespace lf::e2e
