#pragma once

#include <cstdint>

namespace lf {

/// The lines read and the lines saved in the current job.
struct Counters {
  int64_t inputLineCount = 0;
  int64_t savedLineCount = 0;
};

}  // namespace lf
