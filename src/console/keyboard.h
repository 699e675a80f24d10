#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "console/key.h"

namespace lf {

class Keyboard;

/// Where key presses come from: the terminal, or a test's script. A source
/// hands each press to `Keyboard::keyArrived`, from any thread.
class KeySource {
 public:
  virtual ~KeySource() = default;
  /// Called on the program's thread by every keyboard operation. A source
  /// that produces keys on this thread (a test script) delivers the keys due
  /// by now; the terminal uses it to pace rendering and notice resizes. Must
  /// be cheap: it runs once per output line of a job.
  virtual void service(Keyboard* keyboard) = 0;
  /// Called on the program's thread when it is about to wait: the source
  /// brings the display up to date, then returns once a key may have arrived,
  /// after `keyboard->wake()`, or when `limit` has passed.
  virtual void waitForInput(Keyboard* keyboard,
                            std::chrono::nanoseconds limit) = 0;
};

/// The keyboard stream and the key events of the cursor-left and
/// cursor-right keys. The program's thread reads keys and runs handlers; the
/// source delivers presses from its own thread.
class Keyboard {
 public:
  using Handler = std::function<void()>;

  explicit Keyboard(KeySource* source);

  /// Takes the oldest waiting key, or returns no key at once.
  Key readKey();
  /// Installs `handler` for `key`; turns nothing on.
  void setKeyHandler(CursorKey key, Handler handler);
  /// From now on presses of `key` are taken out of the stream and marked
  /// pending; presses still waiting in the stream become the pending mark.
  void keyEventsOn(CursorKey key);
  /// Gives `key` back to the stream; discards a pending event.
  void keyEventsOff(CursorKey key);
  /// Whether presses of `key` are key events now. Safe from any thread.
  bool eventsAreOn(CursorKey key) const;
  /// The check point: runs the handler of each pending event, left first,
  /// never re-entering a running handler. Returns at once when nothing is
  /// pending.
  void runKeyEvents();
  /// Waits until a key is waiting or an event is pending, or `limit` has
  /// passed. True when there is something to read or run.
  bool waitForActivity(std::chrono::nanoseconds limit);

  /// Source side: one key press has arrived. Safe from any thread.
  void keyArrived(Key key);
  /// Source side: ends a wait without a key (a resize, a signal).
  void wake();
  /// Source side, for a source whose keys come from another thread: blocks
  /// the program's thread until a key arrives, `wake` is called or `limit`
  /// has passed.
  void blockForArrival(std::chrono::nanoseconds limit);

 private:
  struct Event {
    bool on = false;
    bool pending = false;
    bool running = false;
    Handler handler;
  };

  bool hasActivityLocked() const;
  bool runnableLocked(const Event& event) const;
  /// Marks `key`'s event pending and keeps the lock-free summary in step.
  void markPendingLocked(CursorKey key, bool pending);
  /// The key-event key that `key` is a press of, if any: 0 left, 1 right.
  static int eventIndex(Key key);

  KeySource* source_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Key> stream_;
  std::array<Event, 2> events_;
  bool woken_ = false;
  uint64_t arrivals_ = 0;
  // Read without the lock by the calls made on every output line.
  std::atomic<size_t> waitingKeys_{0};
  std::atomic<unsigned> pendingMask_{0};
};

}  // namespace lf
