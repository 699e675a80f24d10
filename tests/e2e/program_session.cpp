/*
 * Scripts one run of the program for the end-to-end tests: it starts the program in a temporary
 * folder, types answers into its form and waits for fixed texts at fixed places. Tests call start,
 * passNotice and answer, then waitForQuestion; waitForNextJob follows a typed "Y". After the
 * program has ended, its tones are read back from the same folder and counted.
 */
#include "program_session.h"

#include <cstdint>
#include <vector>

#include "host/wav_recorder.h"

namespace lf::e2e {

ProgramSession::ProgramSession() { term.setWorkingDirectory(folder_.path()); }

void ProgramSession::start(std::vector<std::string> args) {
  if (recordTones) {
    args.push_back("--record-tones=" + (folder_.path() / "tones.wav").string());
  }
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
    // Row 21 held the question and row 19 may have held a result, so both must be blank before new
    // answers are typed.
    return statusRow(21) == std::string(39, ' ') &&
           statusRow(19) == std::string(39, ' ');
  });
}

std::string ProgramSession::rowWith(int column, std::string_view text) {
  // Columns count from 1: rowWith(16, "Finished!") fills indexes 15 to 23. The text must end by
  // column 39, or the row grows longer.
  std::string row(39, ' ');
  row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

void ProgramSession::writeFile(const std::string& name,
                               std::string_view bytes) const {
  folder_.write(name, bytes);
}

std::string ProgramSession::readFile(const std::string& name) const {
  return folder_.read(name);
}

bool ProgramSession::exists(const std::string& name) const {
  return std::filesystem::exists(folder_.path() / name);
}

int ProgramSession::recordedAlerts() const {
  const std::vector<int16_t> samples =
      test::readWav(folder_.path() / "tones.wav");
  std::vector<size_t> ends = test::signChanges(samples);
  // No sign change follows the last half period, so the end of the recording closes it.
  ends.push_back(samples.size());
  // Half periods of a square wave, classed by frequency: 1000 Hz has about
  // 22 samples per half period, 1500 Hz about 15. Where one tone runs into
  // the next, one half period of an odd length lies between them.
  int alerts = 0;
  int run1000 = 0;
  int oddSince1000 = 0;
  size_t start = 0;
  for (size_t end : ends) {
    const double frequency =
        WavRecorder::kSampleRate / (2.0 * static_cast<double>(end - start));
    start = end;
    if (frequency > 900 && frequency < 1100) {
      ++run1000;
      oddSince1000 = 0;
    } else if (frequency > 1400 && frequency < 1600) {
      // Fifty half periods at 1000 Hz last 25 ms. Zeroing the run keeps the rest of the 1500 Hz
      // tone from counting as a second alert.
      if (run1000 >= 50) ++alerts;
      run1000 = 0;
    } else if (++oddSince1000 > 1) {
      run1000 = 0;
    }
  }
  return alerts;
}

}  // namespace lf::e2e
