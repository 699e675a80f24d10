/*
 * Closes by fixed file number, so callers need not track what is open.
 */
#include "reformat/job_files.h"

#include "console/console.h"
#include "console/text_file.h"

namespace lf {

void closeJobFiles(Console* console) {
  console->files->closeFile(FileTable::kInputFile);
  console->files->closeFile(FileTable::kOutputFile);
}

}  // namespace lf
