#include "reformat/file_output_stage.h"

namespace lf {

FileOutputStage::FileOutputStage(FileTable* files, Counters* counters,
                                 const LineCheck* check)
    : files_(files), counters_(counters), check_(check) {}

}  // namespace lf
