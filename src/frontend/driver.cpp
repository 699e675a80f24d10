/*
 * Runs the interactive program: one start-up, then jobs in an endless loop that only an exception
 * leaves. Each job passes from the form's answers to the engine, whose output goes through the job
 * output stage, and a finished, stopped or failed job alike leads to the end-of-job question.
 * Failures of a job's files are handled inside the job, while those met before the first files are
 * opened end the program.
 */
#include "frontend/driver.h"

#include <chrono>

#include "console/console.h"
#include "console/form_colours.h"
#include "console/host_wait.h"
#include "console/keyboard.h"
#include "console/run_failure.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "frontend/form_screens.h"
#include "frontend/settings_entry.h"
#include "reformat/job_failures.h"
#include "reformat/job_files.h"
#include "reformat/status_area.h"

namespace lf {
namespace {

// How long one wait for a key may last before the keyboard is read again.
constexpr std::chrono::milliseconds kKeyWait{250};

}  // namespace

// output_ is built before engine_, in the order of the class, so its constructor may keep this
// address but must not call through it.
Driver::Driver(Console* console, const EngineSettings& layout)
    : console_(console),
      layout_(layout),
      output_(console, &engine_),
      engine_(console->files, &output_, &output_) {}

void Driver::run() {
  startUp();
  try {
    for (;;) {
      runJob();
      askDoAnother();
      prepareNextJob();
    }
  } catch (const RunFailure& failure) {
    console_->reportFailure(failure, kJobLoopPlace);
  }
}

void Driver::startUp() {
  Screen* screen = console_->screen;
  try {
    screen->setScreenWidth(40);
    screen->setColours(form_colours::kNormal);
    screen->clearScreen();
    showNotice(console_);
    waitForKey();
    drawMainForm(console_, answers_);
  } catch (const RunFailure& failure) {
    console_->reportFailure(failure, kStartUpPlace);
  }
}

// The inner try is needed because an exception thrown in a catch block skips its sibling handlers:
// what abortJob throws reaches the outer ones.
void Driver::runJob() {
  lastFailureKind_.reset();
  try {
    try {
      const EngineSettings asked = collectJobSettings(console_, &answers_);
      EngineSettings settings = layout_;
      settings.marginWidth = asked.marginWidth;
      settings.mode = asked.mode;
      openJobFiles();
      console_->screen->setColours(form_colours::kHighlight);
      output_.showProgressLabels();
      engine_.reformatJob(settings);
      finishJob();
    } catch (const KeyDuringWait&) {
      // A key while a file gives nothing stops the job as a key between
      // two lines does.
      output_.abortJob();
    }
  } catch (const JobAborted&) {
  } catch (const WordTooLong&) {
    output_.stopProgress();
    handleFailure(onWordTooLong);
  } catch (const RunFailure& failure) {
    // The last counts are shown before the status rows are written again.
    output_.stopProgress();
    lastFailureKind_ = failure.kind;
    // False only until the first openJobFiles, so a failure while the first form is filled in ends
    // the program, and one in a later form goes to the handler.
    if (!failureHandlingInForce_) {
      console_->reportFailure(failure, kJobLoopPlace);
    }
    handleFailure(onFileFailure);
  }
}

void Driver::handleFailure(void (*handler)(Console*)) {
  // A failure while a handler closes the files is one more failure of the
  // job's file work, handled the same way.
  for (;;) {
    try {
      handler(console_);
      return;
    } catch (const RunFailure&) {
      handler = onFileFailure;
    }
  }
}

void Driver::openJobFiles() {
  // Set before the first open, so that a file that cannot be opened already counts as a job
  // failure.
  failureHandlingInForce_ = true;
  console_->files->openForReading(FileTable::kInputFile, answers_.inputPath);
  console_->files->openForWriting(FileTable::kOutputFile, answers_.outputPath);
}

void Driver::finishJob() {
  // The held text must go out while the output file is still open, and "Finished!" waits until the
  // closing has succeeded.
  engine_.finishInput();
  output_.stopProgress();
  closeJobFiles(console_);
  Screen* screen = console_->screen;
  screen->setColours(form_colours::kHighlight);
  clearStatusRows(console_);
  screen->printAt(kStatusFirstRow, 16, "Finished!");
}

void Driver::askDoAnother() {
  Screen* screen = console_->screen;
  screen->setColours(form_colours::kHighlight);
  alertBeep(console_);
  screen->printAt(kStatusLastRow, 12, "Do Another? (Y/N)");
  screen->printAt(kHintRow, 1, repeatChar(39, 32));
  screen->setColours(form_colours::kNormal);
  for (;;) {
    Key key = waitForKey();
    if (key == charKey('Y') || key == charKey('y')) return;
    if (key == charKey('N') || key == charKey('n')) exitProgram();
  }
}

void Driver::prepareNextJob() {
  engine_.reset();
  output_.resetCounters();
  clearStatusRows(console_);
}

void Driver::exitProgram() {
  console_->screen->clearScreen();
  console_->endProgram();
}

Key Driver::waitForKey() {
  for (;;) {
    // Reading comes before waiting, so a key already there is returned at once.
    Key key = console_->keyboard->readKey();
    if (!key.empty()) return key;
    console_->keyboard->waitForActivity(kKeyWait);
  }
}

}  // namespace lf
