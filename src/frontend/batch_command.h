#pragma once

#include <string>
#include <vector>

namespace lf {

/// The descriptors the batch command works on: "-" and the devices "KYBD:"
/// and "SCRN:" reach the first two; usage and failures go to the others.
struct BatchDescriptors {
  int input = 0;
  int output = 1;
  int error = 2;
};

/// linefitter [-m WIDTH] [-p] INPUT [OUTPUT]: the engine for scripts.
/// Writes the output as the interactive job does (CR LF line ends); every
/// line finished before a failure is in the output when the failure is
/// reported on the error descriptor. Returns 0 finished, 1 word greater than
/// margin, 2 drive/file name error, 64 bad usage.
int runBatchCommand(const std::vector<std::string>& args,
                    const BatchDescriptors& descriptors = {});

}  // namespace lf
