#include "reformat/file_output_stage.h"

#include "console/text_file.h"
#include "reformat/counters.h"

namespace lf {

FileOutputStage::FileOutputStage(FileTable* files, Counters* counters)
    : files_(files), counters_(counters) {}

void FileOutputStage::countInputLine() { counters_->inputLineCount += 1; }

void FileOutputStage::emitLine(std::string_view outLine) {
  if (outLine.empty()) return;
  counters_->savedLineCount += 1;
  files_->writeLine(FileTable::kOutputFile, outLine);
}

}  // namespace lf
