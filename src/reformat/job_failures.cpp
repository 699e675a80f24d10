#include "reformat/job_failures.h"

#include <string_view>

#include "console/console.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "reformat/status_area.h"

namespace lf {
namespace {

void reportJobFailure(Console* console, int column, std::string_view message) {
  Screen* screen = console->screen;
  screen->setColours(15, 1, 1);
  alertBeep(console);
  clearStatusRows(console);
  screen->moveTo(19, column);
  screen->printText(message);
  screen->endLine();
  screen->setColours(14, 1, 1);
  console->files->closeFile(1);
  console->files->closeFile(2);
}

}  // namespace

void onFileFailure(Console* console) {
  reportJobFailure(console, 8, "* Drive/File Name Error *");
}

void onWordTooLong(Console* console) {
  reportJobFailure(console, 7, "* Word Greater Than Margin *");
}

}  // namespace lf
