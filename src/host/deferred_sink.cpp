/*
 * Passes tones to a sink made once on another thread. Whichever of prepare, sound or silence comes
 * first starts it under the mutex; sound and silence then join it.
 */
#include "host/deferred_sink.h"

#include <utility>

#include "host/signal_free_thread.h"

namespace lf {

DeferredSink::DeferredSink(std::function<std::unique_ptr<ToneSink>()> open)
    : open_(std::move(open)) {}

DeferredSink::~DeferredSink() {
  if (opening_.joinable()) opening_.join();
}

void DeferredSink::prepare() {
  std::lock_guard lock(mutex_);
  startOpening();
}

ToneSink* DeferredSink::opened() {
  std::lock_guard lock(mutex_);
  startOpening();
  // The join is what makes the opening thread's sink visible here.
  if (opening_.joinable()) opening_.join();
  return sink_.get();
}

void DeferredSink::startOpening() {
  // Emptied as the thread starts, so no later call assigns over a joinable thread, which would end
  // the program.
  if (!open_) return;
  opening_ = startSignalFreeThread(
      [this, open = std::exchange(open_, nullptr)] { sink_ = open(); });
}

void DeferredSink::sound(int frequency, Clock::Duration duration) {
  opened()->sound(frequency, duration);
}

void DeferredSink::silence(Clock::Duration cut) { opened()->silence(cut); }

}  // namespace lf
