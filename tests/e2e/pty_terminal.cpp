/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen in step with what it prints, so
 * that tests can press keys and read cells back. After start has forked the child, pump is the
 * only reader: it appends bytes to output_, answers kitty requests when that protocol is offered,
 * and feeds libvterm. Output is taken in only while a wait runs, so the screen accessors show the
 * state of the last wait. Keys go the other way: libvterm encodes them and its output callback
 * writes them to the child, unless the kitty flags in force claim them first.
 */
#include "pty_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/cp437.h"
#include "support/test_support.h"

namespace lf::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The longest wait for output before a waiting condition is checked again.
constexpr long kPollSliceMs = 20;
// Terminal colour index (ANSI order) to PC colour number.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The top bits of the first byte give the length and each later byte carries six bits: U+25AC
// takes the third branch and becomes E2 96 AC.
void appendUtf8(std::string* out, char32_t ch) {
  auto c = static_cast<uint32_t>(ch);
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Expects well-formed UTF-8: the first byte alone decides the length, and the bytes after it are
// not checked.
std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0   ? b
                 : extra == 1 ? (b & 0x1F)
                 : extra == 2 ? (b & 0x0F)
                              : (b & 0x07);
    // A sequence cut off by the end of the text yields the bits read so far instead of reading
    // past the end.
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

VTermKey vtermKey(NamedKey key) {
  switch (key) {
    case NamedKey::Enter:
      return VTERM_KEY_ENTER;
    case NamedKey::Tab:
      return VTERM_KEY_TAB;
    case NamedKey::Backspace:
      return VTERM_KEY_BACKSPACE;
    case NamedKey::Escape:
      return VTERM_KEY_ESCAPE;
    case NamedKey::Up:
      return VTERM_KEY_UP;
    case NamedKey::Down:
      return VTERM_KEY_DOWN;
    case NamedKey::Left:
      return VTERM_KEY_LEFT;
    case NamedKey::Right:
      return VTERM_KEY_RIGHT;
    case NamedKey::Insert:
      return VTERM_KEY_INS;
    case NamedKey::Delete:
      return VTERM_KEY_DEL;
    case NamedKey::Home:
      return VTERM_KEY_HOME;
    case NamedKey::End:
      return VTERM_KEY_END;
    case NamedKey::PageUp:
      return VTERM_KEY_PAGEUP;
    case NamedKey::PageDown:
      return VTERM_KEY_PAGEDOWN;
    case NamedKey::KeypadEnter:
      return VTERM_KEY_KP_ENTER;
    default:
      break;
  }
  auto n = static_cast<int>(key);
  // Relies on F1 to F12 being consecutive in NamedKey: F3 is two after F1 and gives function key
  // 3.
  if (key >= NamedKey::F1 && key <= NamedKey::F12) {
    return static_cast<VTermKey>(
        VTERM_KEY_FUNCTION(n - static_cast<int>(NamedKey::F1) + 1));
  }
  // Whatever is left counts as Keypad0 to Keypad9, which must stay consecutive too. A key added to
  // NamedKey needs its own case above or it ends up here.
  return static_cast<VTermKey>(VTERM_KEY_KP_0 + n -
                               static_cast<int>(NamedKey::Keypad0));
}

// In the child of forkpty: starts the program in a foreground process group
// of its own, waits for it and ends as it ended.
[[noreturn]] void runAsSessionLeader(char** argv, int reportFd) {
  // The program blocks on this pipe until the leader has made its group the foreground one. If it
  // ran earlier, its first read from the terminal could stop it as a background job.
  int go[2];
  if (pipe(go) != 0) _exit(126);
  pid_t program = fork();
  if (program < 0) _exit(126);
  if (program == 0) {
    ::close(go[1]);
    char byte;
    // Runs only once it owns the terminal's foreground.
    if (::read(go[0], &byte, 1) != 1) _exit(126);
    execv(argv[0], argv);
    _exit(127);
  }
  // Must come before the program's execv, after which a parent may no longer change the child's
  // group; the wait on the pipe guarantees that.
  setpgid(program, program);
  // Once the group is switched the leader itself is in the background, where terminal control
  // calls would stop it. Set after the fork because an ignored signal stays ignored across execv,
  // and the program would inherit that.
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, program);
  [[maybe_unused]] ssize_t n = ::write(reportFd, &program, sizeof program);
  ::close(reportFd);
  n = ::write(go[1], "g", 1);
  int status = 0;
  // Without WUNTRACED a stopped program does not end this wait, so the leader survives SIGTSTP and
  // the program can be continued.
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  // The leader dies by the same signal, so that the waitpid in reap reports the program's own end.
  // The default action and an empty mask make sure that raise takes effect.
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

}  // namespace

// Only term is freed: screen and state belong to it and go with it.
struct PtyTerminal::Vt {
  VTerm* term = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  ~Vt() {
    if (term) vterm_free(term);
  }
};

PtyTerminal::PtyTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), vt_(std::make_unique<Vt>()) {
  vt_->term = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_->term, 1);
  vt_->state = vterm_obtain_state(vt_->term);
  vt_->screen = vterm_obtain_screen(vt_->term);
  // Without this libvterm keeps no second buffer and refuses the switch, so altScreen_ would never
  // become true.
  vterm_screen_enable_altscreen(vt_->screen, 1);

  // Static because libvterm keeps the pointer, not a copy. One table serves every terminal, as the
  // object arrives through user.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      auto* self = static_cast<PtyTerminal*>(user);
      if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean;
      if (prop == VTERM_PROP_CURSORVISIBLE) {
        self->cursorVisible_ = value->boolean;
      }
      return 1;
    };
    c.bell = [](void* user) {
      ++static_cast<PtyTerminal*>(user)->bells_;
      return 1;
    };
    return c;
  }();
  vterm_screen_set_callbacks(vt_->screen, &callbacks, this);
  // Reset after the callbacks are set, so that the initial terminal properties are reported to
  // them.
  vterm_screen_reset(vt_->screen, 1);
  // Both encoded key presses and libvterm's replies to the program's queries leave through this
  // callback. It holds this object's address, so the object must not move.
  vterm_output_set_callback(
      vt_->term,
      [](const char* bytes, size_t length, void* user) {
        static_cast<PtyTerminal*>(user)->writeToChild(bytes, length);
      },
      this);
}

PtyTerminal::~PtyTerminal() {
  // Under job control pid_ is the leader, not the program; the kernel then hangs up the foreground
  // group when its session leader dies.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    // Blocking is fine after SIGKILL, and it leaves no zombie behind.
    reap(true);
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  if (master_ >= 0) ::close(master_);
}

void PtyTerminal::setEnvironment(std::string name, std::string value) {
  environment_.emplace_back(std::move(name), std::move(value));
}

void PtyTerminal::setWorkingDirectory(std::filesystem::path directory) {
  workingDirectory_ = std::move(directory);
}

void PtyTerminal::start(const std::filesystem::path& program,
                        const std::vector<std::string>& args) {
  // pid_ keeps its value after the child has ended, so one object runs one program in its life.
  if (pid_ > 0) throw std::logic_error("PtyTerminal started twice");
  // An empty value means removal. LINES and COLUMNS have to go because libraries such as ncurses
  // prefer them to the terminal's real size.
  std::vector<std::pair<std::string, std::string>> environment = {
      {"TERM", "xterm-256color"},   {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"},
      {"SDL_AUDIODRIVER", "dummy"}, {"LINES", ""},       {"COLUMNS", ""}};
  // Appended last, so that a test's setting overrides a default of the same name when the child
  // applies them in order.
  environment.insert(environment.end(), environment_.begin(),
                     environment_.end());
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  // Points into the strings of argv, which must not change before execv.
  std::vector<char*> argvPointers;
  for (std::string& a : argv) argvPointers.push_back(a.data());
  argvPointers.push_back(nullptr);
  std::string directory = workingDirectory_.string();

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The program's pid comes back through `report` under job control.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    throw std::runtime_error("forkpty failed");
  }
  if (pid_ == 0) {
    ::close(report[0]);
    for (auto& [name, value] : environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // The signal mask survives fork and execv, so anything the test has blocked would stay blocked
    // in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    if (jobControl_) runAsSessionLeader(argvPointers.data(), report[1]);
    // execv returns only on failure. A program that cannot be executed therefore shows up as exit
    // code 127, and a failed chdir as 126.
    execv(argvPointers[0], argvPointers.data());
    _exit(127);
  }
  ::close(report[1]);
  // pid_ is the process to wait for, programPid_ the one to signal; they differ only under job
  // control.
  programPid_ = pid_;
  if (jobControl_) {
    pid_t program = -1;
    // Blocks until the leader has written the pid. If it ends before that, the read finds the pipe
    // closed and programPid_ stays the leader's.
    if (::read(report[0], &program, sizeof program) == sizeof program) {
      programPid_ = program;
    }
  }
  ::close(report[0]);
  // pump reads until EAGAIN, so a blocking master would hang it as soon as the program falls
  // silent.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Without a pidfd (old kernels) a wait after the output has ended blocks
  // in waitpid.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

// Continues after partial writes and, when the terminal's input queue is full, polls for room
// before trying again. Other errors drop the rest, and before start everything is dropped because
// master_ is -1.
void PtyTerminal::writeToChild(const char* bytes, size_t length) {
  while (length > 0 && master_ >= 0) {
    ssize_t n = ::write(master_, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 1000);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void PtyTerminal::send(std::string_view bytes) {
  writeToChild(bytes.data(), bytes.size());
}

void PtyTerminal::type(std::string_view text) {
  for (char32_t ch : decodeUtf8(text)) pressChar(ch);
}

void PtyTerminal::takeKittyRequests() {
  // libvterm leaves these to nobody, and drops a leader "<" before any
  // fallback sees it: they are read from the raw output.
  for (;;) {
    const size_t start = output_.find("\x1b[", kittyScanned_);
    if (start == std::string::npos) {
      // The last byte may be an ESC whose "[" has not arrived yet, so the tail is searched again
      // next time. It cannot hold a whole introducer that was already handled, so no request
      // counts twice.
      kittyScanned_ = output_.size() < 2 ? 0 : output_.size() - 2;
      return;
    }
    size_t at = start + 2;
    if (at >= output_.size()) {
      // A sequence still incomplete is left in place and parsed from its ESC again once more
      // output has come.
      kittyScanned_ = start;
      return;
    }
    const char leader = output_[at++];
    // -1 means that no digits were given, which separates the query "CSI ? u" from a form with a
    // number. A push without a number then counts as 0 and a pop as 1.
    long number = -1;
    while (at < output_.size() && output_[at] >= '0' && output_[at] <= '9') {
      number = std::max(0L, number) * 10 + (output_[at++] - '0');
    }
    if (at >= output_.size()) {
      kittyScanned_ = start;
      return;
    }
    // Resumes at the byte that ended the digits, not after it, so that an ESC there can still
    // begin a new sequence.
    kittyScanned_ = at;
    if (output_[at] != 'u') continue;
    if (leader == '>') {
      kittyStack_.push_back(static_cast<int>(std::max(0L, number)));
      ++kittyPushes_;
    } else if (leader == '<') {
      // Popping more entries than there are empties the stack, and kittyFlags then gives 0.
      for (long n = std::max(1L, number); n > 0 && !kittyStack_.empty(); --n) {
        kittyStack_.pop_back();
      }
    } else if (leader == '?' && number < 0) {
      // Answered at its place in the stream, so the reply counts the pushes and pops before it:
      // after "CSI > 1 u" it is "CSI ? 1 u".
      const std::string answer = "\x1b[?" + std::to_string(kittyFlags()) + "u";
      writeToChild(answer.data(), answer.size());
    }
  }
}

// Bit 1 of the flags asks for disambiguation. The modifiers go out as one plus their flags and are
// left out when there are none: Ctrl-C has code 99 and flag 4 and becomes "CSI 99;5 u". On false
// the caller lets libvterm encode the key.
bool PtyTerminal::sendKittyKey(int code, int mods) {
  if ((kittyFlags() & 1) == 0) return false;
  std::string report = "\x1b[" + std::to_string(code);
  if (mods != mod::kNone) report += ";" + std::to_string(1 + mods);
  report += "u";
  writeToChild(report.data(), report.size());
  return true;
}

void PtyTerminal::press(NamedKey key, int mods) {
  if (key == NamedKey::Escape && sendKittyKey(27, mods)) return;
  // The mod constants have the values of VTermModifier, so the cast needs no translation.
  vterm_keyboard_key(vt_->term, vtermKey(key),
                     static_cast<VTermModifier>(mods));
}

void PtyTerminal::pressChar(char32_t ch, int mods) {
  // Plain and shifted characters go to libvterm even while kitty flags are in force.
  if ((mods & (mod::kAlt | mod::kCtrl)) != 0 &&
      sendKittyKey(static_cast<int>(ch), mods)) {
    return;
  }
  vterm_keyboard_unichar(vt_->term, static_cast<uint32_t>(ch),
                         static_cast<VTermModifier>(mods));
}

// One step of a wait. True means that the caller should check its condition and call again, not
// that output came. All available output is drained first, and the return without sleeping lets
// the condition see it at once.
bool PtyTerminal::pump(Clock::time_point deadline) {
  if (master_ < 0) return false;
  bool gotOutput = false;
  for (;;) {
    char buffer[16384];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<size_t>(n));
      // Needs the bytes in output_ already, since requests are parsed there and may span several
      // reads.
      if (kittyKeyboard_) takeKittyRequests();
      vterm_input_write(vt_->term, buffer, static_cast<size_t>(n));
      gotOutput = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    // EIO or end of file: every holder of the terminal's other side is gone.
    outputEnded_ = true;
    break;
  }
  if (gotOutput) {
    vterm_screen_flush_damage(vt_->screen);
    return true;
  }
  if (outputEnded_) {
    // A program can close its terminal before it exits, so the end of output alone is not the end
    // of the wait. Without a pidfd there is nothing to poll for the exit, hence the blocking form.
    reap(pidfd_ < 0);
    if (reaped_) return false;
  }
  auto now = Clock::now();
  if (now >= deadline) return false;
  // Rounded up, so that a remainder of 0.3 ms sleeps 1 ms instead of spinning with a timeout of 0.
  auto remaining =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  // poll skips negative descriptors. An ended master has to be left out, as its hangup would wake
  // every poll at once; a missing pidfd is skipped the same way.
  pollfd fds[2] = {{outputEnded_ ? -1 : master_, POLLIN, 0},
                   {pidfd_, POLLIN, 0}};
  int r = ::poll(
      fds, 2, static_cast<int>(std::min<long long>(remaining, kPollSliceMs)));
  // An exit noticed while output may still be pending is left for a later round, so pump does not
  // set reaped_ before it has read to the end.
  if (r > 0 && (fds[1].revents & POLLIN) && outputEnded_) reap(false);
  return true;
}

void PtyTerminal::reap(bool block) {
  if (reaped_ || pid_ <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG a result of 0 means that the child still runs. The status is recorded only once,
  // because the pid may be reused after that.
  if (r != pid_) return;
  reaped_ = true;
  if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) termSignal_ = WTERMSIG(status);
}

bool PtyTerminal::waitFor(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    // The condition gets a last look because the final pump may itself have changed things: for
    // waitForExit it is the call that sets reaped_.
    if (!pump(deadline)) return condition();
  }
}

bool PtyTerminal::waitForText(std::string_view utf8,
                              std::chrono::milliseconds timeout) {
  // screenText ends every row with a newline, so text that wraps onto the next row is not found.
  return waitFor([&] { return screenText().find(utf8) != std::string::npos; },
                 timeout);
}

bool PtyTerminal::waitForPcText(int row, int column, std::string_view codes,
                                std::chrono::milliseconds timeout) {
  return waitFor(
      [&] {
        return pcText(row, column, static_cast<int>(codes.size())) == codes;
      },
      timeout);
}

bool PtyTerminal::waitForExit(std::chrono::milliseconds timeout) {
  return waitFor([&] { return reaped_; }, timeout);
}

bool PtyTerminal::running() {
  // Collects a child that has just ended, so exitCode and termSignal are already set when this
  // returns false after a start.
  reap(false);
  return pid_ > 0 && !reaped_;
}

void PtyTerminal::sendSignal(int signal) {
  if (programPid_ > 0 && !reaped_) ::kill(programPid_, signal);
}

bool PtyTerminal::stopped() const {
  if (programPid_ <= 0 || reaped_) return false;
  return test::procState("/proc/" + std::to_string(programPid_) + "/stat") ==
         'T';
}

void PtyTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_->term, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the foreground group when the size changes. Before start only the
  // stored size changes, and start passes that to forkpty.
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

TermCell PtyTerminal::termCell(int row, int column) const {
  VTermScreenCell cell{};
  TermCell result;
  // libvterm counts from 0. A position outside the screen gives the default blank cell.
  if (!vterm_screen_get_cell(vt_->screen, VTermPos{row - 1, column - 1},
                             &cell)) {
    return result;
  }
  result.unicode = cell.chars[0] == 0 ? U' ' : cell.chars[0];
  result.blink = cell.attrs.blink;
  result.bold = cell.attrs.bold;
  auto colourNumber = [&](VTermColor colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour)
                   : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
      return foreground ? 7 : 0;
    }
    // The ANSI order has red and blue swapped against the PC's: "ESC[94m" is index 12, so entry 4
    // gives 1 and the bright half adds 8, making 9.
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
      int idx = colour.indexed.idx;
      return kAnsiToPc[idx % 8] + (idx >= 8 ? 8 : 0);
    }
    // A colour given as RGB still gets a number if it equals one of the 16 palette entries;
    // otherwise it is -1.
    vterm_screen_convert_color_to_rgb(vt_->screen, &colour);
    for (int idx = 0; idx < 16; ++idx) {
      VTermColor palette;
      vterm_state_get_palette_color(vt_->state, idx, &palette);
      if (vterm_color_is_equal(&palette, &colour)) {
        return kAnsiToPc[idx % 8] + (idx >= 8 ? 8 : 0);
      }
    }
    return -1;
  };
  result.foreground = colourNumber(cell.fg, true);
  result.background = colourNumber(cell.bg, false);
  // Swapped before the bold rule, so that bold brightens the colour shown as foreground: bold
  // reversed default text becomes 8 on 7.
  if (cell.attrs.reverse) std::swap(result.foreground, result.background);
  if (result.bold && result.foreground >= 0 && result.foreground < 8) {
    result.foreground += 8;
  }
  return result;
}

std::string PtyTerminal::termRow(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    appendUtf8(&text, termCell(row, column).unicode);
  }
  return text;
}

std::string PtyTerminal::screenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    text += termRow(row);
    text += '\n';
  }
  return text;
}

// With 27 rows, 25 are shown and PC row 1 is terminal row 2; with 24 rows all are shown, from row
// 1. An odd remainder leaves the extra row below.
int PtyTerminal::pcTop() const {
  int shown = std::min(rows_, 25);
  return (rows_ - shown) / 2 + 1;
}

int PtyTerminal::pcLeft() const { return (columns_ - pcColumns_) / 2 + 1; }

PcCell PtyTerminal::pcCell(int row, int column) const {
  TermCell t = termCell(pcTop() + row - 1, pcLeft() + column - 1);
  PcCell cell;
  cell.unicode = t.unicode;
  auto code = cp437FromTyped(t.unicode);
  // The glyphs of codes 1 to 31 and of 127 are looked up here when cp437FromTyped has no code for
  // the character, such as the bar of code 22.
  if (!code) {
    for (int c = 1; c < 32; ++c) {
      if (cp437ToUnicode(static_cast<uint8_t>(c)) == t.unicode) code = c;
    }
    if (t.unicode == cp437ToUnicode(127)) code = 127;
  }
  // A blank is 32 whatever the lookup gave, which covers cells that were never written.
  cell.code = t.unicode == U' ' ? 32 : code ? *code : -1;
  cell.foreground = t.foreground;
  cell.background = t.background;
  cell.blink = t.blink;
  return cell;
}

std::string PtyTerminal::pcText(int row, int column, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) {
    int code = pcCell(row, column + i).code;
    // One byte per cell keeps positions aligned. A real question mark and a glyph without a code
    // look alike here; pcCell tells them apart.
    text.push_back(code < 0 ? '?' : static_cast<char>(code));
  }
  return text;
}

}  // namespace lf::e2e
