/*
 * Keeps both pointers without owning them, so their targets must outlive the stage.
 */
#include "reformat/file_output_stage.h"

namespace lf {

FileOutputStage::FileOutputStage(FileTable* files, const LineCheck* check)
    : files_(files), check_(check) {}

}  // namespace lf
