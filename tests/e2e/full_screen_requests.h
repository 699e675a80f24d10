#pragma once

#include <chrono>
#include <optional>

#include "x_server.h"

struct _XDisplay;

namespace lf::e2e {

/// What a window manager is asked to do with a window's full-screen state.
enum class StateChange { Remove = 0, Add = 1, Toggle = 2 };

/// The requests about full screen that clients send a window manager on
/// `server` (_NET_WM_STATE messages to the root window), watched as a
/// window manager receives them. The test server runs no window manager,
/// so no window's size changes on them: the request is what shows that a
/// program asked.
class FullScreenRequests {
 public:
  /// Watches from now on; `ok()` is false when the server is out of reach.
  explicit FullScreenRequests(const XServer& server);
  ~FullScreenRequests();
  FullScreenRequests(const FullScreenRequests&) = delete;
  FullScreenRequests& operator=(const FullScreenRequests&) = delete;

  bool ok() const { return display_ != nullptr; }
  /// The next request that names the full-screen state; nothing when none
  /// came within `limit`.
  std::optional<StateChange> next(std::chrono::milliseconds limit);

 private:
  _XDisplay* display_ = nullptr;
  unsigned long state_ = 0;
  unsigned long fullScreen_ = 0;
};

}  // namespace lf::e2e
