#include "program_session.h"

#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lf::e2e {
namespace {

constexpr size_t kWavHeader = 44;
constexpr int kSampleRate = 44100;

}  // namespace

ProgramSession::ProgramSession() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "linefitter-e2e-XXXXXX")
          .string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  folder_ = pattern;
  term.setWorkingDirectory(folder_);
}

ProgramSession::~ProgramSession() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void ProgramSession::start(std::vector<std::string> args) {
  args.push_back("--record-tones=" + (folder_ / "tones.wav").string());
  term.start(LINEFITTER_BINARY, args);
}

bool ProgramSession::passNotice() {
  if (!term.waitForPcText(18, 6, "[Press Any Key To Continue]")) return false;
  term.type(" ");
  return term.waitForPcText(7, 3, "Input Drive.Path.File Name?");
}

void ProgramSession::answer(const std::vector<std::string>& answers) {
  for (const std::string& text : answers) {
    term.type(text);
    term.press(NamedKey::Enter);
  }
}

bool ProgramSession::waitForQuestion() {
  return term.waitForPcText(21, 12, kDoAnother);
}

bool ProgramSession::waitForNextJob() {
  return term.waitFor([&] {
    return statusRow(21) == std::string(39, ' ') &&
           statusRow(19) == std::string(39, ' ');
  });
}

std::string ProgramSession::rowWith(int column, std::string_view text) {
  std::string row(39, ' ');
  row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

void ProgramSession::writeFile(const std::string& name,
                               std::string_view bytes) const {
  std::ofstream out(folder_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ProgramSession::readFile(const std::string& name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ProgramSession::exists(const std::string& name) const {
  return std::filesystem::exists(folder_ / name);
}

int ProgramSession::recordedAlerts() const {
  const std::string wav = readFile("tones.wav");
  if (wav.size() <= kWavHeader) return 0;
  std::vector<int16_t> samples((wav.size() - kWavHeader) / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    auto low = static_cast<uint8_t>(wav[kWavHeader + 2 * i]);
    auto high = static_cast<uint8_t>(wav[kWavHeader + 2 * i + 1]);
    samples[i] = static_cast<int16_t>(low | (high << 8));
  }
  // Half periods of a square wave, classed by frequency: 1000 Hz has about
  // 22 samples per half period, 1500 Hz about 15. Where one tone runs into
  // the next, one half period of an odd length lies between them.
  int alerts = 0;
  int run1000 = 0;
  int oddSince1000 = 0;
  size_t start = 0;
  for (size_t i = 1; i <= samples.size(); ++i) {
    if (i < samples.size() && (samples[i] >= 0) == (samples[start] >= 0)) {
      continue;
    }
    const double frequency =
        kSampleRate / (2.0 * static_cast<double>(i - start));
    start = i;
    if (frequency > 900 && frequency < 1100) {
      ++run1000;
      oddSince1000 = 0;
    } else if (frequency > 1400 && frequency < 1600) {
      if (run1000 >= 50) ++alerts;
      run1000 = 0;
    } else if (++oddSince1000 > 1) {
      run1000 = 0;
    }
  }
  return alerts;
}

}  // namespace lf::e2e
