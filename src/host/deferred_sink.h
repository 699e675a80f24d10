#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "console/tone_sink.h"

namespace lf {

/// A tone sink opened on a thread of its own while the program goes on:
/// opening the audio device loads SDL2 and the many libraries under it,
/// which takes longer than drawing the first screen, and would hold it up.
/// The opening starts once the first screen is up (prepare), or at the
/// first sound; the first sound waits for it on the player's thread, and
/// the player times a run from the moment its first sound has started, so
/// the first alert still sounds whole.
class DeferredSink : public ToneSink {
 public:
  /// `open` makes the sink every sound goes to; it runs on a thread that
  /// takes no signals.
  explicit DeferredSink(std::function<std::unique_ptr<ToneSink>()> open);
  /// Waits for an opening under way, then ends the sink it opened.
  ~DeferredSink() override;
  DeferredSink(const DeferredSink&) = delete;
  DeferredSink& operator=(const DeferredSink&) = delete;

  void sound(int frequency, Clock::Duration duration) override;
  void silence(Clock::Duration cut) override;
  /// Starts the opening.
  void prepare() override;

  /// The sink that was opened, once the opening (started here if it was
  /// not yet) is over. Called on the player's thread, or where no player
  /// runs.
  ToneSink* opened();

 private:
  /// Starts the opening unless it has started; under `mutex_`.
  void startOpening();

  // The program's thread may start the opening while the player's waits
  // for it.
  std::mutex mutex_;
  std::function<std::unique_ptr<ToneSink>()> open_;  // empty once started
  std::unique_ptr<ToneSink> sink_;  // written by the opening thread only
  std::thread opening_;
};

}  // namespace lf
