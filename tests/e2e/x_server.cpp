/*
 * Runs a private Xvfb as a child process and lets tests reach its display through client tools and
 * one direct Xlib call. The constructor forks the server and reads the display number from a pipe
 * into display_; on failure error_ is set and display_ stays empty, so callers check error()
 * before run() or closeWindow(), which both connect through display_. Waits are polls bounded by a
 * deadline or timeout and repeated when a signal interrupts them.
 */
#include "x_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lf::e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kStartLimit{20};

// Rounds up, so 0.3 ms left gives 1 and poll does not spin on zero timeouts near the deadline. A
// passed deadline gives 0, since a negative timeout would make poll wait for ever.
int msUntil(Clock::time_point deadline) {
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Reads `fd` until it ends or `deadline` passes; false at the deadline.
bool readAll(int fd, Clock::time_point deadline, std::string* text) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, msUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char bytes[65536];
    ssize_t n = read(fd, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    text->append(bytes, static_cast<size_t>(n));
  }
}

}  // namespace

// A pidfd turns readable when its process ends, which allows a wait with a limit. On a timeout the
// child is not reaped, so its pid stays valid and the caller can still kill it and wait again, as
// ~XServer does.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  int status = 0;
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    int ready;
    do {
      ready = poll(&p, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    close(pidfd);
    if (ready <= 0) return std::nullopt;
  }
  if (waitpid(pid, &status, 0) != pid) return std::nullopt;
  return status;
}

XServer::XServer() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error_ = std::string("no pipe: ") + std::strerror(errno);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The copy made by dup2 carries no close-on-exec flag, so descriptor 3 survives execlp while
    // the pipe's own ends close.
    dup2(ends[1], 3);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24",
           "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy closed, a server that dies or is not found ends the pipe, and the loop
  // below stops at once instead of waiting out the limit.
  close(ends[1]);
  if (pid_ < 0) {
    close(ends[0]);
    error_ = std::string("fork failed: ") + std::strerror(errno);
    return;
  }
  // Xvfb writes its display number once it takes connections.
  std::string number;
  const Clock::time_point deadline = Clock::now() + kStartLimit;
  while (number.find('\n') == std::string::npos) {
    pollfd p{ends[0], POLLIN, 0};
    int ready = poll(&p, 1, msUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[16];
    ssize_t n = read(ends[0], bytes, sizeof bytes);
    if (n <= 0) break;
    number.append(bytes, static_cast<size_t>(n));
  }
  close(ends[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not start within " +
             std::to_string(kStartLimit.count()) +
             " s (is the package xvfb installed?)";
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() {
  // After a failed pipe or fork pid_ is -1, and kill with -1 would signal every process the user
  // may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!waitForChild(pid_, std::chrono::seconds(10))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<std::string> XServer::run(
    const std::vector<std::string>& args,
    std::chrono::milliseconds timeout) const {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], STDOUT_FILENO);
    setenv("DISPLAY", display_.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return std::nullopt;
  }
  std::string output;
  // The output is read before the exit is awaited: a tool writing more than the pipe holds would
  // otherwise block and never end.
  const bool ended = readAll(ends[0], Clock::now() + timeout, &output);
  close(ends[0]);
  if (!ended) kill(pid, SIGKILL);
  std::optional<int> status = waitForChild(pid, timeout);
  if (!ended || !status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return std::nullopt;
  }
  return output;
}

namespace {

// Xlib's own handler ends the process on an error; a window that has gone
// is a failed close instead. Xlib gives its handler no context, hence a
// flag of the file's own.
bool xRequestFailed = false;

int noteXError(Display*, XErrorEvent*) {
  xRequestFailed = true;
  return 0;
}

}  // namespace

bool XServer::closeWindow(const std::string& id) const {
  Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) return false;
  const auto window =
      static_cast<::Window>(std::strtoul(id.c_str(), nullptr, 10));
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  xRequestFailed = false;
  XErrorHandler previous = XSetErrorHandler(noteXError);
  const bool sent =
      XSendEvent(display, window, False, NoEventMask, &event) != 0;
  // XSendEvent only queues the request, and the error for a vanished window comes back later. The
  // sync waits for it while noteXError is still installed.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return sent && !xRequestFailed;
}

}  // namespace lf::e2e
