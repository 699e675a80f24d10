#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "console/tone_sink.h"
#include "host/square_wave.h"

namespace lf {

/// Records every sound as sample-accurate square waves in a 16-bit mono
/// PCM WAV file instead of sounding it. Runs follow each other without the
/// silence between them. The file is a complete WAV after every run.
class WavRecorder : public ToneSink {
 public:
  static constexpr int kSampleRate = 44100;

  /// Creates or empties `path`; throws std::runtime_error when it cannot.
  explicit WavRecorder(const std::filesystem::path& path);

  /// Whether a recording may be made at `path`: nothing is there yet, or
  /// an empty file or a WAV file (RIFF ... WAVE), which a recording
  /// replaces; any other file is kept from being emptied.
  static bool mayRecordAt(const std::filesystem::path& path);
  ~WavRecorder() override;

  void sound(int frequency, Clock::Duration duration) override;
  void silence(Clock::Duration cut) override;

 private:
  struct Sound {
    int frequency;
    Clock::Duration duration;
  };
  /// Writes the held sound, less `cut`.
  void writeHeld(Clock::Duration cut);
  /// Brings the header up to date: at the end of every run and of the
  /// recording.
  void writeHeader();

  std::ofstream out_;
  SquareWave wave_;
  std::optional<Sound> held_;
  std::vector<int16_t> samples_;
  uint32_t dataBytes_ = 0;
};

}  // namespace lf
