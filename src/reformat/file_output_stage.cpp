#include "reformat/file_output_stage.h"

namespace lf {

FileOutputStage::FileOutputStage(FileTable* files, Counters* counters)
    : files_(files), counters_(counters) {}

}  // namespace lf
