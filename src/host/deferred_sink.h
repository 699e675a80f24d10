#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "console/tone_sink.h"

namespace lf {

/// A tone sink opened on a thread of its own while the program goes on:
/// opening the audio device loads SDL2 and the many libraries under it,
/// which takes longer than drawing the first screen. The first sound waits
/// for the opening on the player's thread, and the player times a run from
/// the moment its first sound has started, so the first alert still sounds
/// whole.
class DeferredSink : public ToneSink {
 public:
  /// Starts `open` on a thread that takes no signals; what it returns is
  /// the sink every sound goes to.
  explicit DeferredSink(std::function<std::unique_ptr<ToneSink>()> open);
  /// Waits for the opening, then ends the sink it opened.
  ~DeferredSink() override;
  DeferredSink(const DeferredSink&) = delete;
  DeferredSink& operator=(const DeferredSink&) = delete;

  void sound(int frequency, Clock::Duration duration) override;
  void silence(Clock::Duration cut) override;

  /// The sink that was opened, once the opening is over. Called on the
  /// player's thread, or where no player runs.
  ToneSink* opened();

 private:
  std::unique_ptr<ToneSink> sink_;  // written by the opening thread only
  std::thread opening_;
};

}  // namespace lf
