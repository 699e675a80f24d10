/*
 * Ends the program normally or with a failure report. Both ways wait for the tones, close the
 * files and leave by throwing ProgramExit.
 */
#include "console/console.h"

#include <string>

#include "console/screen.h"
#include "console/text_file.h"
#include "console/tones.h"

namespace lf {

void Console::endProgram() {
  tones->waitForTones();
  files->closeAllFiles();
  throw ProgramExit{0, ""};
}

void Console::reportFailure(const RunFailure& failure, int place) {
  tones->waitForTones();
  screen->setColours(7, 0, screen->border());
  screen->endLine();
  const std::string items[] = {"Error", formatNumber(kindNumber(failure.kind)),
                               " at pgm-ctr:", formatNumber(place)};
  std::string report;
  for (const std::string& item : items) {
    screen->printText(item);
    report += item;
  }
  screen->endLine();
  files->closeAllFiles();
  // The number's trailing blank stays on the screen but is cut from the report: "Error 5  at
  // pgm-ctr: 3 " loses its last character.
  report.erase(report.find_last_not_of(' ') + 1);
  throw ProgramExit{1, report};
}

}  // namespace lf
