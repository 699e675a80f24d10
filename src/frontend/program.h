#pragma once

namespace lf {

/// The whole program: the interactive program when the arguments hold only
/// its options (or nothing), the batch command otherwise. Returns the exit
/// status.
int runProgram(int argc, char** argv);

}  // namespace lf
