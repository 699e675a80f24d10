/*
 * Both failures go through one report routine and differ only in message and column.
 */
#include "reformat/job_failures.h"

#include <string_view>

#include "console/console.h"
#include "console/form_colours.h"
#include "console/screen.h"
#include "reformat/job_files.h"
#include "reformat/status_area.h"

namespace lf {
namespace {

// The files are closed last, so the message is already printed and the normal colours are back if
// a close raises RunFailure.
void reportJobFailure(Console* console, int column, std::string_view message) {
  Screen* screen = console->screen;
  screen->setColours(form_colours::kHighlight);
  alertBeep(console);
  clearStatusRows(console);
  screen->printAt(kStatusFirstRow, column, message);
  screen->setColours(form_colours::kNormal);
  closeJobFiles(console);
}

}  // namespace

void onFileFailure(Console* console) {
  reportJobFailure(console, 8, "* Drive/File Name Error *");
}

void onWordTooLong(Console* console) {
  reportJobFailure(console, 7, "* Word Greater Than Margin *");
}

}  // namespace lf
