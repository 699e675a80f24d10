#include "host/keyboard_wait.h"

#include <poll.h>

#include <algorithm>

#include "console/keyboard.h"

namespace lf {

KeyboardWait::KeyboardWait(Keyboard* keyboard) : keyboard_(keyboard) {}

void KeyboardWait::waitReady(int fd, short events) {
  for (;;) {
    pollfd wait{fd, events, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(kSlice.count()));
    // Whatever else poll reports (a hang-up, an error) the next host call
    // meets and reports itself.
    if (ready > 0) return;
    readKeyboard();
  }
}

void KeyboardWait::pause(std::chrono::milliseconds period) {
  while (period.count() > 0) {
    std::chrono::milliseconds slice = std::min(period, kSlice);
    ::poll(nullptr, 0, static_cast<int>(slice.count()));
    period -= slice;
    readKeyboard();
  }
}

void KeyboardWait::interrupted(short) { readKeyboard(); }

void KeyboardWait::readKeyboard() {
  if (!keyboard_->readKey().empty()) throw KeyDuringWait{};
}

}  // namespace lf
