/*
 * Picks the sink for tones: a recording path wins over every mode, and the bell, chosen directly
 * or as the fallback for SDL audio, goes through `bellOrSilence`.
 */
#include "host/tone_sinks.h"

#include <utility>

#include "host/bell_sink.h"
#include "host/deferred_sink.h"
#include "host/sdl_sink.h"
#include "host/wav_recorder.h"

namespace lf {
namespace {

std::unique_ptr<ToneSink> bellOrSilence(std::function<void()> ringBell) {
  if (!ringBell) return std::make_unique<SilentSink>();
  return std::make_unique<BellSink>(std::move(ringBell));
}

}  // namespace

std::unique_ptr<ToneSink> makeToneSink(SoundMode mode,
                                       const std::filesystem::path& recordPath,
                                       std::function<void()> ringBell) {
  if (!recordPath.empty()) return std::make_unique<WavRecorder>(recordPath);
  switch (mode) {
    case SoundMode::Off:
      return std::make_unique<SilentSink>();
    case SoundMode::Auto:
      // SDL is tried inside the function handed to the sink, not here.
      return std::make_unique<DeferredSink>(
          [ringBell = std::move(ringBell)]() -> std::unique_ptr<ToneSink> {
            if (auto sdl = SdlSink::open()) return sdl;
            // Copied rather than moved, because the captures of a lambda that is not mutable are
            // const.
            return bellOrSilence(ringBell);
          });
    case SoundMode::Bell:
      break;
  }
  return bellOrSilence(std::move(ringBell));
}

}  // namespace lf
