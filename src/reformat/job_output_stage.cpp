#include "reformat/job_output_stage.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "reformat/counters.h"
#include "reformat/engine.h"
#include "reformat/status_area.h"

namespace lf {

JobOutputStage::JobOutputStage(Console* console, Counters* counters,
                               EngineState* state)
    : console_(console), counters_(counters), state_(state) {}

void JobOutputStage::showProgressLabels() {
  Screen* screen = console_->screen;
  clearStatusRows(console_);
  screen->moveTo(19, 8);
  screen->printText("* Processing Line #");
  screen->endLine();
  screen->moveTo(21, 12);
  screen->printText("* Saving Line #");
  screen->endLine();
  screen->setColours(14, 1, 1);
  screen->moveTo(23, 8);
  screen->printText("*PRESS ANY KEY TO ESCAPE*");
  screen->endLine();
}

void JobOutputStage::countInputLine() {
  ++counters_->inputLineCount;
  console_->screen->moveTo(19, 28);
  console_->screen->printNumber(counters_->inputLineCount);
  console_->screen->endLine();
}

void JobOutputStage::emitLine(const std::string& outLine) {
  if (!console_->keyboard->readKey().empty()) abortJob();
  if (outLine.empty()) return;
  ++counters_->savedLineCount;
  console_->screen->moveTo(21, 28);
  console_->screen->printNumber(counters_->savedLineCount);
  console_->screen->endLine();
  console_->files->writeLine(kOutputFile, outLine);
}

void JobOutputStage::abortJob() {
  clearStatusRows(console_);
  console_->files->closeFile(kInputFile);
  console_->files->closeFile(kOutputFile);
  state_->carryLine.clear();
  throw JobAborted{};
}

}  // namespace lf
