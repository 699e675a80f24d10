/*
 * Sorts each arriving press under one mutex: it joins the end of a queue or, for a cursor key
 * whose events are on, sets a pending mark that repeated presses share. The program's thread takes
 * queued keys with readKey and turns marks into handler calls with runKeyEvents; both first let
 * the source deliver what is due. Two atomics mirror the queue's length and the marks, so that
 * these calls can return without locking when nothing waits. Every change to the queue or a mark
 * updates its atomic while the mutex is held.
 */
#include "console/keyboard.h"

#include <algorithm>
#include <utility>

namespace lf {

namespace {

// Handlers run in this order, and keyArrived indexes it with eventIndex, so it must agree with
// slot: left 0, right 1.
constexpr CursorKey kEventOrder[] = {CursorKey::Left, CursorKey::Right};

size_t slot(CursorKey key) { return key == CursorKey::Left ? 0 : 1; }

}  // namespace

Keyboard::Keyboard(KeySource* source) : source_(source) {}

// The cursor key in every Shift, Ctrl and Alt state (Shift leaves its code
// as it is; the keypad's 4 and 6 arrive as the plain codes).
int Keyboard::eventIndex(Key key) {
  switch (key.scanCode()) {
    case scan::kLeft:
    case scan::kCtrlLeft:
    case scan::kAltLeft:
      return 0;
    case scan::kRight:
    case scan::kCtrlRight:
    case scan::kAltRight:
      return 1;
    // Character keys end here too, since their scan code is 0.
    default:
      return -1;
  }
}

Key Keyboard::readKey() {
  source_->service(this);
  if (waitingKeys_.load(std::memory_order_acquire) == 0) return {};
  std::lock_guard lock(mutex_);
  if (stream_.empty()) return {};
  Key key = std::move(stream_.front());
  stream_.pop_front();
  waitingKeys_.store(stream_.size(), std::memory_order_release);
  return key;
}

void Keyboard::setKeyHandler(CursorKey key, Handler handler) {
  std::lock_guard lock(mutex_);
  events_[slot(key)].handler = std::move(handler);
}

void Keyboard::keyEventsOn(CursorKey key) {
  std::lock_guard lock(mutex_);
  events_[slot(key)].on = true;
  // Presses already waiting are taken out too: while the events are on, the
  // stream never hands out this key.
  auto index = static_cast<int>(slot(key));
  auto presses = std::remove_if(stream_.begin(), stream_.end(),
                                [&](Key k) { return eventIndex(k) == index; });
  if (presses != stream_.end()) {
    stream_.erase(presses, stream_.end());
    waitingKeys_.store(stream_.size(), std::memory_order_release);
    markPendingLocked(key, true);
  }
}

void Keyboard::keyEventsOff(CursorKey key) {
  std::lock_guard lock(mutex_);
  events_[slot(key)].on = false;
  markPendingLocked(key, false);
}

bool Keyboard::eventsAreOn(CursorKey key) const {
  std::lock_guard lock(mutex_);
  return events_[slot(key)].on;
}

void Keyboard::runKeyEvents() {
  source_->service(this);
  if (pendingMask_.load(std::memory_order_acquire) == 0) return;
  for (CursorKey key : kEventOrder) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      Event& event = events_[slot(key)];
      // A press whose handler is running or not yet installed keeps its mark for a later check
      // point.
      if (!runnableLocked(event)) continue;
      markPendingLocked(key, false);
      event.running = true;
      // A copy, called after the lock is released: the handler may itself use the keyboard or
      // replace itself, and the mutex is not recursive.
      handler = event.handler;
    }
    // Clears the running flag even when the handler throws; otherwise the event could never run
    // again.
    struct Finish {
      Keyboard* keyboard;
      CursorKey key;
      ~Finish() {
        std::lock_guard lock(keyboard->mutex_);
        keyboard->events_[slot(key)].running = false;
      }
    } finish{this, key};
    handler();
  }
}

bool Keyboard::waitForActivity(std::chrono::nanoseconds limit) {
  source_->service(this);
  {
    std::lock_guard lock(mutex_);
    if (hasActivityLocked()) return true;
  }
  source_->waitForInput(this, limit);
  std::lock_guard lock(mutex_);
  return hasActivityLocked();
}

void Keyboard::keyArrived(Key key) {
  {
    std::lock_guard lock(mutex_);
    ++arrivals_;
    int index = eventIndex(key);
    if (index >= 0 && events_[static_cast<size_t>(index)].on) {
      markPendingLocked(kEventOrder[index], true);
    } else {
      stream_.push_back(key);
      waitingKeys_.store(stream_.size(), std::memory_order_release);
    }
  }
  arrived_.notify_all();
}

void Keyboard::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  arrived_.notify_all();
}

void Keyboard::blockForArrival(std::chrono::nanoseconds limit) {
  std::unique_lock lock(mutex_);
  // The count lets a press end the wait even when it makes nothing runnable, such as one whose
  // event has no handler.
  uint64_t seen = arrivals_;
  arrived_.wait_for(lock, limit, [&] {
    return woken_ || arrivals_ != seen || hasActivityLocked();
  });
  // A wake that comes before the block leaves the flag set and so ends the next block at once; it
  // is used up here.
  woken_ = false;
}

bool Keyboard::hasActivityLocked() const {
  return !stream_.empty() ||
         std::any_of(events_.begin(), events_.end(),
                     [this](const Event& e) { return runnableLocked(e); });
}

bool Keyboard::runnableLocked(const Event& event) const {
  return event.pending && event.on && event.handler && !event.running;
}

void Keyboard::markPendingLocked(CursorKey key, bool pending) {
  events_[slot(key)].pending = pending;
  unsigned bit = 1u << slot(key);
  if (pending) {
    pendingMask_.fetch_or(bit, std::memory_order_release);
  } else {
    pendingMask_.fetch_and(~bit, std::memory_order_release);
  }
}

}  // namespace lf
