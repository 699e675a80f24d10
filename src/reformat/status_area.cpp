#include "reformat/status_area.h"

#include "console/console.h"
#include "console/screen.h"
#include "console/tones.h"

namespace lf {

void clearStatusRows(Console* console) {
  for (int row = 19; row <= 21; ++row) {
    console->screen->moveTo(row, 1);
    console->screen->printText(repeatChar(39, 32));
    console->screen->endLine();
  }
}

void alertBeep(Console* console) {
  console->tones->playTone(1000, 1);
  console->tones->playTone(1500, 2);
  console->tones->playTone(1500, 1);
}

}  // namespace lf
