#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lf::e2e {

/// A real X server without a screen (Xvfb) on a display number it picks
/// itself, for the window's end-to-end tests. Killed with the test process.
class XServer {
 public:
  /// Starts Xvfb with one 1600x1200 screen of 24 bits and waits until it
  /// takes connections; `error()` says why when it did not.
  XServer();
  /// Ends the server and waits for it.
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& error() const { return error_; }
  /// ":N".
  const std::string& display() const { return display_; }

  /// Runs an X client tool (xdotool, xwd) on this display, waiting for it
  /// at most `timeout`; its standard output, or nothing when it failed.
  std::optional<std::string> run(
      const std::vector<std::string>& args,
      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  /// Asks the window `id` to close, as a window manager's close button
  /// does (WM_DELETE_WINDOW).
  bool closeWindow(const std::string& id) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

/// Waits for child `pid` to end, at most `timeout`; its wait status.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace lf::e2e
