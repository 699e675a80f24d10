/*
 * Overprints each status row with 39 spaces, stopping short of column 40, and queues the alert's
 * three tones.
 */
#include "reformat/status_area.h"

#include "console/console.h"
#include "console/screen.h"
#include "console/tones.h"

namespace lf {

void clearStatusRows(Console* console) {
  for (int row = kStatusFirstRow; row <= kStatusLastRow; ++row) {
    console->screen->printAt(row, 1, repeatChar(39, 32));
  }
}

void alertBeep(Console* console) { playAlert(console->tones); }

}  // namespace lf
