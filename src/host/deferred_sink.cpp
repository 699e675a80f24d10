#include "host/deferred_sink.h"

#include <utility>

#include "host/signal_free_thread.h"

namespace lf {

DeferredSink::DeferredSink(std::function<std::unique_ptr<ToneSink>()> open)
    : opening_(startSignalFreeThread(
          [this, open = std::move(open)] { sink_ = open(); })) {}

DeferredSink::~DeferredSink() {
  if (opening_.joinable()) opening_.join();
}

ToneSink* DeferredSink::opened() {
  // The join is what makes the opening thread's sink visible here.
  if (opening_.joinable()) opening_.join();
  return sink_.get();
}

void DeferredSink::sound(int frequency, Clock::Duration duration) {
  opened()->sound(frequency, duration);
}

void DeferredSink::silence(Clock::Duration cut) { opened()->silence(cut); }

}  // namespace lf
