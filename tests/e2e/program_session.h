#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pty_terminal.h"
#include "support/test_support.h"

namespace lf::e2e {

/// The real interactive program in a pseudo-terminal of 25 by 80, started in
/// a fresh folder of its own, with its tones recorded to "tones.wav" there.
class ProgramSession {
 public:
  static constexpr std::string_view kDoAnother = "Do Another? (Y/N)";

  ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  /// Starts the program with `args` besides the tone recording (when
  /// `recordTones`).
  void start(std::vector<std::string> args = {});
  /// Waits for the notice screen, presses a key and waits for the form.
  bool passNotice();
  /// Types each answer followed by Enter.
  void answer(const std::vector<std::string>& answers);
  /// Waits until the end-of-job question is shown.
  bool waitForQuestion();
  /// Waits until the first field is open again after "Y".
  bool waitForNextJob();

  /// The PC screen's row `row`, columns 1 to 39 (the status rows' width).
  std::string statusRow(int row) const { return term.pcText(row, 1, 39); }
  /// `text` at `column` of a 39-column row, blanks elsewhere.
  static std::string rowWith(int column, std::string_view text);

  void writeFile(const std::string& name, std::string_view bytes) const;
  std::string readFile(const std::string& name) const;
  bool exists(const std::string& name) const;
  /// The alerts in the tone recording: runs of 1000 Hz, each followed by
  /// 1500 Hz. Complete once the program has ended.
  int recordedAlerts() const;

  const std::filesystem::path& folder() const { return folder_.path(); }

  PtyTerminal term{25, 80};
  /// Off: the tones are not recorded, so that the alerts, which sound in
  /// real time, can be left out with --sound=off.
  bool recordTones = true;

 private:
  test::TempDir folder_;
};

}  // namespace lf::e2e
