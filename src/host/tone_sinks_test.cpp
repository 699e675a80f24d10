/*
 * Checks the tone sinks by what they leave behind: samples read back from WAV files, counted bell
 * rings, and the type of sink the factory hands out. The recording tests measure pitch and length
 * from the distances between sign changes, so they notice lost samples and seams as well as wrong
 * frequencies. The SDL tests choose a driver through the environment and so need no sound card.
 * `openedBy` reaches through the deferred sink to the one it opened.
 */
#include "host/tone_sinks.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "console/tone_player.h"
#include "host/bell_sink.h"
#include "host/deferred_sink.h"
#include "host/sdl_sink.h"
#include "host/wav_recorder.h"
#include "support/fake_console.h"
#include "support/test_support.h"

namespace lf {
namespace {

using std::chrono::milliseconds;

constexpr int kRate = WavRecorder::kSampleRate;

using test::readWav;
using test::signChanges;

/// A square wave's frequency from the mean distance of its sign changes
/// between `from` and `to` (indexes into `changes`).
double frequencyOf(const std::vector<size_t>& changes, size_t from, size_t to) {
  // Two sign changes make one period: changes at 0, 22 and 44 give a half period of 22 and 44100 /
  // 44, about 1002 Hz.
  double halfPeriod = static_cast<double>(changes[to] - changes[from]) /
                      static_cast<double>(to - from);
  return kRate / (2 * halfPeriod);
}

// The result may have a fraction, 2425.5 for 55 ms, so callers round it or allow a tolerance.
double samplesOf(Clock::Duration duration) {
  return std::chrono::duration<double>(duration).count() * kRate;
}

TEST(ToneRecordingTest, AlertReadsBackAsTwoFrequenciesWithTheirLengths) {
  test::TempDir dir;
  std::filesystem::path wav = dir.path() / "alert.wav";
  {
    // The path outranks `Auto`, so no audio device is involved. Leaving this scope destroys the
    // player before the sink it points to, and the recorder then completes the file that is read
    // below.
    std::unique_ptr<ToneSink> sink = makeToneSink(SoundMode::Auto, wav, {});
    FakeClock clock;
    TonePlayer player(&clock, sink.get());
    player.playTone(1000, 1);
    player.playTone(1500, 2);
    player.playTone(1500, 1);
    player.waitForTones();
  }
  std::vector<int16_t> samples = readWav(wav);
  ASSERT_FALSE(samples.empty());
  // 4 ticks in all, whatever the player merged: 9692 samples.
  EXPECT_EQ(static_cast<double>(samples.size()),
            std::round(samplesOf(toneDuration(4))));

  std::vector<size_t> changes = signChanges(samples);
  ASSERT_GT(changes.size(), 20u);
  // The first half period shorter than 18 samples (1000 Hz gives 22.05,
  // 1500 Hz 14.7) starts the second tone.
  size_t split = 1;
  while (split < changes.size() && changes[split] - changes[split - 1] >= 18) {
    ++split;
  }
  ASSERT_LT(split, changes.size());
  double firstLength = static_cast<double>(changes[split - 1]);
  // The crossing that begins the short gap can lie up to one 1000 Hz half period from the seam,
  // 22.05 samples, hence the tolerance of 23.
  EXPECT_NEAR(firstLength, samplesOf(toneDuration(1)), 23);  // ~55 ms
  EXPECT_NEAR(static_cast<double>(samples.size()) - firstLength,
              samplesOf(toneDuration(3)), 23);  // ~165 ms
  EXPECT_NEAR(frequencyOf(changes, 0, split - 1), 1000, 5);
  EXPECT_NEAR(frequencyOf(changes, split, changes.size() - 1), 1500, 5);
  // One wave with no seam where the two 1500 Hz tones meet.
  for (size_t i = split + 1; i < changes.size(); ++i) {
    // 44100 / 3000 is 14.7 samples, so an unbroken wave has gaps of 14 and 15 only.
    size_t gap = changes[i] - changes[i - 1];
    EXPECT_TRUE(gap == 14 || gap == 15) << "at " << changes[i] << ": " << gap;
  }
}

TEST(WavRecorderTest, CutShortensTheLastSoundAndTheFileIsCompleteAfterARun) {
  test::TempDir dir;
  std::filesystem::path wav = dir.path() / "cut.wav";
  WavRecorder recorder(wav);
  recorder.sound(1000, milliseconds(100));
  recorder.silence(milliseconds(40));
  // 100 ms less the cut of 40 ms leaves 60 ms, and 60 * 44.1 = 2646 samples. The recorder is still
  // open: `silence` has to bring the header up to date and flush for this to read back.
  EXPECT_EQ(readWav(wav).size(), 2646u);  // 60 ms
  recorder.sound(2000, milliseconds(10));
  recorder.silence(Clock::Duration{0});
  // The second run adds 10 ms, 441 samples, directly after the first, with nothing recorded for
  // the pause.
  EXPECT_EQ(readWav(wav).size(), 2646u + 441u);
}

TEST(WavRecorderTest, ManyShortSoundsDoNotDriftOrSeam) {
  test::TempDir dir;
  std::filesystem::path wav = dir.path() / "short.wav";
  {
    WavRecorder recorder(wav);
    // 1.7 ms each: a fraction of a sample is left over every time.
    for (int i = 0; i < 100; ++i) recorder.sound(1000, toneDuration(1.0 / 32));
    recorder.silence(Clock::Duration{0});
  }
  std::vector<int16_t> samples = readWav(wav);
  // One sound is about 75.7 samples (9692 / 4 / 32). Dropping the fraction each time would leave
  // the file some 70 samples short after 100 sounds.
  EXPECT_EQ(static_cast<double>(samples.size()),
            std::round(samplesOf(toneDuration(100.0 / 32))));
  std::vector<size_t> changes = signChanges(samples);
  for (size_t i = 1; i < changes.size(); ++i) {
    // A half period is 44100 / 2000 = 22.05 samples, so nearly every gap is 22, with a 23 now and
    // then.
    size_t gap = changes[i] - changes[i - 1];
    EXPECT_TRUE(gap == 22 || gap == 23) << "at " << changes[i] << ": " << gap;
  }
}

TEST(WavRecorderTest, UncreatableFileIsAnError) {
  test::TempDir dir;
  // Opening a file for writing does not create its missing parent directory, so this fails even
  // for a privileged user.
  EXPECT_THROW(WavRecorder(dir.path() / "missing" / "x.wav"),
               std::runtime_error);
}

TEST(BellSinkTest, RingsOncePerRun) {
  int rings = 0;
  BellSink bell([&] { ++rings; });
  bell.sound(1000, milliseconds(55));
  bell.sound(1500, milliseconds(110));
  bell.sound(1500, milliseconds(55));
  // A change of pitch does not start a new run; only a silence ends one. The two later sounds each
  // follow a silence and bring the count to 3.
  EXPECT_EQ(rings, 1);
  bell.silence(Clock::Duration{0});
  bell.sound(800, milliseconds(250));
  bell.silence(milliseconds(100));
  bell.sound(800, milliseconds(250));
  EXPECT_EQ(rings, 3);
}

/// Sets SDL's audio driver for one test.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    const char* old = getenv("SDL_AUDIODRIVER");
    // Copied at once, because the `setenv` below may invalidate the pointer from `getenv`.
    if (old != nullptr) old_ = old;
    hadOld_ = old != nullptr;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (hadOld_) {
      setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::string old_;
  // Tells a variable that was unset from one that was set to an empty string, so that the
  // destructor restores either.
  bool hadOld_ = false;
};

/// The sink that auto sound opened beside the program.
ToneSink* openedBy(ToneSink* sink) {
  auto* deferred = dynamic_cast<DeferredSink*>(sink);
  // EXPECT, because ASSERT cannot be used in a function that returns a value; the null returned
  // then fails the caller's own check.
  EXPECT_NE(deferred, nullptr) << "auto sound opens beside the program";
  return deferred != nullptr ? deferred->opened() : nullptr;
}

TEST(ToneSinkFactoryTest, ModesChooseTheirSinks) {
  int rings = 0;
  auto ring = [&] { ++rings; };
  auto off = makeToneSink(SoundMode::Off, {}, ring);
  EXPECT_NE(dynamic_cast<SilentSink*>(off.get()), nullptr);
  auto bell = makeToneSink(SoundMode::Bell, {}, ring);
  ASSERT_NE(dynamic_cast<BellSink*>(bell.get()), nullptr);
  bell->sound(1000, milliseconds(1));
  EXPECT_EQ(rings, 1);
  test::TempDir dir;
  // Even `Off` gives way to a recording path.
  auto recorder = makeToneSink(SoundMode::Off, dir.path() / "t.wav", ring);
  EXPECT_NE(dynamic_cast<WavRecorder*>(recorder.get()), nullptr);
}

TEST(ToneSinkFactoryTest, AutoFallsBackToTheBellWithoutAnAudioDevice) {
  // SDL has no driver of this name, so opening audio fails and the fallback is taken whatever
  // hardware the machine has.
  AudioDriver driver("no-such-driver");
  int rings = 0;
  auto sink = makeToneSink(SoundMode::Auto, {}, [&] { ++rings; });
  ASSERT_NE(dynamic_cast<BellSink*>(openedBy(sink.get())), nullptr);
  sink->sound(1000, milliseconds(1));
  EXPECT_EQ(rings, 1);
}

TEST(ToneSinkFactoryTest, WithoutABellTheFallbackIsSilence) {
  AudioDriver driver("no-such-driver");
  auto sink = makeToneSink(SoundMode::Auto, {}, {});
  EXPECT_NE(dynamic_cast<SilentSink*>(openedBy(sink.get())), nullptr);
  // Both ways to the bell, as a fallback and by choice, must end in silence when there is no bell
  // function.
  auto bell = makeToneSink(SoundMode::Bell, {}, {});
  EXPECT_NE(dynamic_cast<SilentSink*>(bell.get()), nullptr);
}

TEST(SdlSinkTest, PlaysThroughTheDummyDevice) {
  // SDL's dummy driver accepts audio and discards it.
  AudioDriver driver("dummy");
  std::unique_ptr<ToneSink> sink = makeToneSink(SoundMode::Auto, {}, {});
  ASSERT_NE(dynamic_cast<SdlSink*>(openedBy(sink.get())), nullptr);
  FakeClock clock;
  {
    // The player holds a plain pointer to the sink, so its scope ends before the sink is reset.
    TonePlayer player(&clock, sink.get());
    player.playTone(1000, 0.5);
    player.playTone(1500, 0.5);
    player.waitForTones();
  }
  // Closing waits for the device to play the rest, then releases it.
  sink.reset();
}

TEST(SdlSinkTest, TheDeviceIsOpenOnlyWhileARunSounds) {
  AudioDriver driver("dummy");
  std::unique_ptr<ToneSink> made = makeToneSink(SoundMode::Auto, {}, {});
  // The inner sink is driven directly to see its device state; `made` still owns it.
  auto* sink = dynamic_cast<SdlSink*>(openedBy(made.get()));
  ASSERT_NE(sink, nullptr);
  EXPECT_FALSE(sink->deviceOpen());
  FakeClock clock;
  TonePlayer player(&clock, sink);
  for (int run = 0; run < 2; ++run) {
    player.playTone(1000, 0.2);
    player.waitForTones();
    EXPECT_FALSE(sink->deviceOpen()) << "after run " << run;
  }
  // Without the player in between, the device can be seen open in the middle of a run.
  sink->sound(1000, milliseconds(5));
  EXPECT_TRUE(sink->deviceOpen());
  sink->silence(milliseconds(5));
  EXPECT_FALSE(sink->deviceOpen());
}

/// Whether the SDL2 library is mapped into this process.
bool sdlLoaded() {
  // Linux lists the mapped files here. Where the list cannot be opened, the loop reads nothing and
  // the answer is false.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libSDL2") != std::string::npos) return true;
  }
  return false;
}

TEST(SdlSinkTest, SdlIsLoadedOnlyWhenAudioIsOpened) {
  // A library mapped earlier would make the check below fail whatever the factory does.
  if (sdlLoaded()) {
    GTEST_SKIP() << "SDL2 is already loaded: linked into this binary, or "
                    "loaded by an earlier test of this process";
  }
  makeToneSink(SoundMode::Bell, {}, {});
  makeToneSink(SoundMode::Off, {}, {});
  EXPECT_FALSE(sdlLoaded());
  AudioDriver driver("dummy");
  auto sink = makeToneSink(SoundMode::Auto, {}, {});
  EXPECT_NE(dynamic_cast<SdlSink*>(openedBy(sink.get())), nullptr);
  EXPECT_TRUE(sdlLoaded());
}

}  // namespace
}  // namespace lf
