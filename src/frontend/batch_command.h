#pragma once

#include <string>
#include <vector>

namespace lf {

/// linefitter [-m WIDTH] [-p] INPUT [OUTPUT]: the engine for scripts.
/// Returns 0 finished, 1 word greater than margin, 2 drive/file name error,
/// 64 bad usage.
int runBatchCommand(const std::vector<std::string>& args);

}  // namespace lf
