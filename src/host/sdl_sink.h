#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "console/tone_sink.h"
#include "host/sdl_audio.h"
#include "host/square_wave.h"

namespace lf {

/// Sounds the tones as square waves on the default SDL2 audio device, open
/// only while a run of tones sounds. Each run starts a few milliseconds late
/// so that the device never runs dry between back-to-back sounds.
class SdlSink : public ToneSink {
 public:
  /// Loads SDL2 and opens the default audio device; nullptr when SDL2 is
  /// missing or no device can be opened.
  static std::unique_ptr<SdlSink> open();
  ~SdlSink() override;
  SdlSink(const SdlSink&) = delete;
  SdlSink& operator=(const SdlSink&) = delete;

  void sound(int frequency, Clock::Duration duration) override;
  void silence(Clock::Duration cut) override;
  /// Whether the audio device is open now: only while a run sounds.
  bool deviceOpen() const { return device_ != 0; }

 private:
  struct Segment {
    int frequency;  // 0 for silence
    int64_t samples;
  };

  explicit SdlSink(std::unique_ptr<SdlAudio> sdl) : sdl_(std::move(sdl)) {}
  /// The device's callback: fills `bytes` from the segments.
  static void fill(void* self, Uint8* bytes, int length);
  /// Waits (a little) for the queued sound to play, then closes the device.
  void drainAndClose();
  void closeDevice();

  std::unique_ptr<SdlAudio> sdl_;
  SDL_AudioSpec wanted_{};              // what every opening asks for
  SDL_AudioDeviceID device_ = 0;        // 0 while closed
  std::unique_ptr<SquareWave> wave_;    // counts on the player's side
  std::unique_ptr<SquareWave> output_;  // phase on the device's side
  std::deque<Segment> segments_;        // guarded by the device lock
};

}  // namespace lf
