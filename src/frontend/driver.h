#pragma once

#include <optional>

#include "console/key.h"
#include "console/run_failure.h"
#include "frontend/form_answers.h"
#include "reformat/counters.h"
#include "reformat/engine.h"
#include "reformat/job_output_stage.h"

namespace lf {

struct Console;

/// The interactive program: start-up, the notice screen, the main form and
/// the job loop. Owns the form's answers; the engine owns its state and the
/// job's output stage the counters. Every way out is a ProgramExit thrown
/// by the console's `endProgram` or `reportFailure`.
class Driver {
 public:
  /// Places named in the report of a failure that no handler takes.
  static constexpr int kStartUpPlace = 1;
  static constexpr int kJobLoopPlace = 2;

  /// Every job runs with the layout and the host layout's settings of
  /// `layout`; the form gives the margin and the mode.
  explicit Driver(Console* console, const EngineSettings& layout = {});

  /// Start-up, then jobs until the user answers "N" at the end-of-job
  /// question. Never returns.
  [[noreturn]] void run();

  const FormAnswers& answers() const { return answers_; }
  const EngineState& engineState() const { return engine_.state(); }
  const Counters& counters() const { return output_.counters(); }
  /// The kind of the file failure that ended the latest job; none when it
  /// ended otherwise.
  std::optional<FailureKind> lastFailureKind() const {
    return lastFailureKind_;
  }

 private:
  // Switches to 40 columns, shows the notice screen, waits for any key and
  // draws the main form. No failure handling is in force yet.
  void startUp();
  // One job from the settings to its end (finished, aborted or failed),
  // with every failure handled.
  void runJob();
  // Puts the job failure handling in force, then opens the input file as
  // file 1 and the output file as file 2.
  void openJobFiles();
  // Writes out the held text, closes both files and shows "Finished!".
  void finishJob();
  // The end-of-job question: returns on "Y" or "y", ends the program on
  // "N" or "n", drops every other key.
  void askDoAnother();
  // Empties the held text and the paragraph state, resets the counters and
  // clears the status rows; the answers and the form stay.
  void prepareNextJob();
  // Clears the screen and ends the program.
  [[noreturn]] void exitProgram();
  Key waitForKey();
  void handleFailure(void (*handler)(Console*));

  Console* console_;
  EngineSettings layout_;
  FormAnswers answers_;
  JobOutputStage output_;
  Engine engine_;
  bool failureHandlingInForce_ = false;
  std::optional<FailureKind> lastFailureKind_;
};

}  // namespace lf
