#include "host/sdl_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace lf {

namespace {

constexpr int16_t kAmplitude = 6000;
constexpr int kLeadMilliseconds = 30;
constexpr int kDrainLimitMilliseconds = 500;

/// Sends standard error to /dev/null while it lives: the audio libraries
/// under SDL report a missing device there, which would tear through the
/// terminal's screen.
class QuietStderr {
 public:
  QuietStderr() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace

std::unique_ptr<SdlSink> SdlSink::open() {
  std::unique_ptr<SdlAudio> sdl = SdlAudio::load();
  if (!sdl) return nullptr;
  // The opening may run on a thread of its own, which ends after it: what
  // SDL noted for the thread (the drivers' failures) goes with it. SDL
  // stays mapped, so the function outlives `sdl`.
  struct ThreadNotes {
    decltype(SdlAudio::tlsCleanup) cleanup;
    ~ThreadNotes() {
      if (cleanup != nullptr) cleanup();
    }
  } notes{sdl->tlsCleanup};
  // The terminal owns the signals; SDL must not take them over.
  sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietStderr quiet;
  if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SdlSink> sink(new SdlSink(std::move(sdl)));
  SdlAudio& audio = *sink->sdl_;
  sink->wanted_.freq = 44100;
  sink->wanted_.format = AUDIO_S16SYS;
  sink->wanted_.channels = 1;
  sink->wanted_.samples = 512;
  sink->wanted_.callback = &SdlSink::fill;
  sink->wanted_.userdata = sink.get();
  SDL_AudioSpec have{};
  sink->device_ = audio.openAudioDevice(nullptr, 0, &sink->wanted_, &have,
                                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  // Without a device the sink's end quits the audio subsystem again.
  if (sink->device_ == 0) return nullptr;
  sink->wanted_.freq = have.freq;
  sink->wave_ = std::make_unique<SquareWave>(have.freq, kAmplitude);
  sink->output_ = std::make_unique<SquareWave>(have.freq, kAmplitude);
  // Between runs the device is closed: an open one keeps a thread busy
  // streaming silence, which would cost an idle program its quiet.
  sink->closeDevice();
  return sink;
}

SdlSink::~SdlSink() {
  drainAndClose();
  sdl_->quitSubSystem(SDL_INIT_AUDIO);
}

// Every silence closes the device, so a run starts exactly when it is closed.
void SdlSink::sound(int frequency, Clock::Duration duration) {
  if (device_ == 0) {
    QuietStderr quiet;
    device_ = sdl_->openAudioDevice(nullptr, 0, &wanted_, nullptr, 0);
    if (device_ == 0) return;  // the player keeps the time all the same
    // The device opens paused: its callback touches nothing until it runs.
    output_->reset();
    segments_.push_back(
        {0, int64_t{wave_->sampleRate()} * kLeadMilliseconds / 1000});
    sdl_->pauseAudioDevice(device_, 0);
  }
  int64_t samples = wave_->samplesFor(duration);
  sdl_->lockAudioDevice(device_);
  segments_.push_back({frequency, samples});
  sdl_->unlockAudioDevice(device_);
}

void SdlSink::silence(Clock::Duration cut) {
  if (cut > Clock::Duration{0} && device_ != 0) {
    sdl_->lockAudioDevice(device_);
    segments_.clear();
    sdl_->unlockAudioDevice(device_);
  }
  wave_->reset();
  drainAndClose();
}

void SdlSink::drainAndClose() {
  if (device_ == 0) return;
  // Lets the run, which sounds a little late, finish.
  for (int waited = 0; waited < kDrainLimitMilliseconds; waited += 5) {
    sdl_->lockAudioDevice(device_);
    bool empty = segments_.empty();
    sdl_->unlockAudioDevice(device_);
    if (empty) break;
    sdl_->delay(5);
  }
  closeDevice();
}

void SdlSink::closeDevice() {
  sdl_->closeAudioDevice(device_);
  device_ = 0;
  segments_.clear();
}

void SdlSink::fill(void* self, Uint8* bytes, int length) {
  auto* sink = static_cast<SdlSink*>(self);
  auto* out = reinterpret_cast<int16_t*>(bytes);
  int64_t wanted = length / static_cast<int>(sizeof(int16_t));
  while (wanted > 0 && !sink->segments_.empty()) {
    Segment& segment = sink->segments_.front();
    int64_t count = std::min(wanted, segment.samples);
    if (segment.frequency == 0) {
      std::fill_n(out, count, int16_t{0});
    } else {
      sink->output_->generate(segment.frequency, count, out);
    }
    out += count;
    wanted -= count;
    segment.samples -= count;
    if (segment.samples == 0) sink->segments_.pop_front();
  }
  std::fill_n(out, wanted, int16_t{0});
}

}  // namespace lf
