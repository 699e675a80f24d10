/*
 * Listens on its own X connection for client messages about full screen. The constructor
 * subscribes on the root window, and next() then takes queued events until one matches or time
 * runs out.
 */
#include "full_screen_requests.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace lf::e2e {

FullScreenRequests::FullScreenRequests(const XServer& server)
    : display_(XOpenDisplay(server.display().c_str())) {
  if (display_ == nullptr) return;
  state_ = XInternAtom(display_, "_NET_WM_STATE", False);
  fullScreen_ = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  // Clients send these to the root window for the substructure's watchers.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // Waits until the server has handled the subscription, so requests sent after construction are
  // not missed.
  XSync(display_, False);
}

FullScreenRequests::~FullScreenRequests() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<StateChange> FullScreenRequests::next(
    std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    // Empties Xlib's queue before polling, since events already read from the socket would not
    // wake poll.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != ClientMessage || event.xclient.message_type != state_) {
        continue;
      }
      const long* data = event.xclient.data.l;
      // One message can change two properties, so both slots are checked.
      if (static_cast<Atom>(data[1]) == fullScreen_ ||
          static_cast<Atom>(data[2]) == fullScreen_) {
        return static_cast<StateChange>(data[0]);
      }
    }
    // Rounds up, so 0.4 ms left polls for 1 ms instead of giving up early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

}  // namespace lf::e2e
