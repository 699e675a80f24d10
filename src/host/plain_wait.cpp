/*
 * Blocks in poll, either on one descriptor without a time limit or on none, as a sleep.
 */
#include "host/plain_wait.h"

#include <poll.h>

namespace lf {

void PlainWait::waitReady(int fd, short events) {
  pollfd wait{fd, events, 0};
  ::poll(&wait, 1, -1);
}

void PlainWait::pause(std::chrono::milliseconds period) {
  ::poll(nullptr, 0, static_cast<int>(period.count()));
}

}  // namespace lf
