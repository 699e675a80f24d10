/*
 * Writes tones to a WAV file one sound late. The length of a run's last sound is known only when
 * `silence` brings its cut, so `sound` holds the new tone and writes the one before it in full.
 * The end of a run, and the destructor, write what is held and then the header with the current
 * sizes.
 */
#include "host/wav_recorder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace lf {

namespace {

constexpr int16_t kAmplitude = 8000;
constexpr uint32_t kHeaderBytes = 44;

void putLittleEndian(std::array<char, kHeaderBytes>* header, size_t at,
                     uint32_t value, int bytes) {
  // Lowest byte first on any machine: 44100 is 0xAC44 and is stored as 44 AC 00 00.
  for (int i = 0; i < bytes; ++i) {
    (*header)[at + static_cast<size_t>(i)] =
        static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace

WavRecorder::WavRecorder(const std::filesystem::path& path)
    : out_(path, std::ios::binary | std::ios::trunc),
      wave_(kSampleRate, kAmplitude) {
  if (!out_) {
    throw std::runtime_error("cannot create the tone recording");
  }
  // A header for zero samples takes up the first 44 bytes, so that the samples start after it.
  writeHeader();
}

bool WavRecorder::mayRecordAt(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return true;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  std::array<char, 12> start{};
  in.read(start.data(), start.size());
  if (in.gcount() == 0) return true;
  // Bytes 4 to 7 hold a size that differs between files and are not compared. A file of 1 to 11
  // bytes is refused.
  return in.gcount() == 12 && std::string_view(start.data(), 4) == "RIFF" &&
         std::string_view(start.data() + 8, 4) == "WAVE";
}

WavRecorder::~WavRecorder() {
  writeHeld(Clock::Duration{0});
  writeHeader();
}

void WavRecorder::sound(int frequency, Clock::Duration duration) {
  writeHeld(Clock::Duration{0});
  held_ = Sound{frequency, duration};
}

void WavRecorder::silence(Clock::Duration cut) {
  writeHeld(cut);
  writeHeader();
  // Done only between runs: sounds within a run share the wave's state, which keeps them free of
  // seams.
  wave_.reset();
}

void WavRecorder::writeHeld(Clock::Duration cut) {
  if (!held_) return;
  // The 32-bit sizes of the format bound the recording.
  constexpr uint32_t kMaxDataBytes = 0xFFFFFFFFu - kHeaderBytes;
  // A cut longer than the sound leaves zero, not a negative length.
  Clock::Duration heard = std::max(Clock::Duration{0}, held_->duration - cut);
  int64_t left = wave_.samplesFor(heard);
  int frequency = held_->frequency;
  held_.reset();
  // A second at a time, so that a long tone needs little memory.
  samples_.resize(kSampleRate);
  while (left > 0 && dataBytes_ < kMaxDataBytes) {
    int64_t room = (kMaxDataBytes - dataBytes_) / 2;
    int64_t count = std::min({left, room, int64_t{kSampleRate}});
    wave_.generate(frequency, count, samples_.data());
    for (int64_t i = 0; i < count; ++i) {
      // Unsigned, so that the shift works on the bare bits: -8000 becomes 0xE0C0, written as C0
      // E0.
      auto value = static_cast<uint16_t>(samples_[static_cast<size_t>(i)]);
      out_.put(static_cast<char>(value & 0xFF));
      out_.put(static_cast<char>(value >> 8));
    }
    left -= count;
    dataBytes_ += static_cast<uint32_t>(count * 2);
  }
}

void WavRecorder::writeHeader() {
  std::array<char, kHeaderBytes> header{};
  auto text = [&](size_t at, const char* four) {
    std::copy(four, four + 4, header.begin() + static_cast<ptrdiff_t>(at));
  };
  text(0, "RIFF");
  // This size leaves out the first 8 bytes of the file: 2646 samples give 36 + 5292 = 5328.
  putLittleEndian(&header, 4, kHeaderBytes - 8 + dataBytes_, 4);
  text(8, "WAVE");
  text(12, "fmt ");
  putLittleEndian(&header, 16, 16, 4);  // format chunk size
  putLittleEndian(&header, 20, 1, 2);   // PCM
  putLittleEndian(&header, 22, 1, 2);   // mono
  putLittleEndian(&header, 24, kSampleRate, 4);
  putLittleEndian(&header, 28, kSampleRate * 2, 4);  // bytes per second
  putLittleEndian(&header, 32, 2, 2);                // bytes per frame
  putLittleEndian(&header, 34, 16, 2);               // bits per sample
  text(36, "data");
  putLittleEndian(&header, 40, dataBytes_, 4);
  // The header is overwritten in place; going back to the end lets the next samples append. The
  // flush makes the file readable while the recorder is still open.
  out_.seekp(0);
  out_.write(header.data(), header.size());
  out_.seekp(0, std::ios::end);
  out_.flush();
}

}  // namespace lf
