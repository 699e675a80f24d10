#include "reformat/status_area.h"

#include "console/console.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "console/tones.h"

namespace lf {

void clearStatusRows(Console* console) {
  for (int row = kStatusFirstRow; row <= kStatusLastRow; ++row) {
    console->screen->printLine(row, 1, repeatChar(39, 32));
  }
}

void closeJobFiles(Console* console) {
  console->files->closeFile(FileTable::kInputFile);
  console->files->closeFile(FileTable::kOutputFile);
}

void alertBeep(Console* console) { playAlert(console->tones); }

}  // namespace lf
