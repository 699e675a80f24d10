#pragma once

#include <sys/types.h>

#include <variant>

#include "frontend/command_line.h"

namespace lf {

/// What standard input is, as far as the choice of program goes.
enum class StandardInput {
  /// A pipe or a regular file: text for the batch command.
  PipeOrFile,
  /// A terminal, a device, or nothing that can be told.
  Other,
};

/// The kind of a standard input whose file mode (st_mode) is `mode`.
StandardInput standardInputOf(mode_t mode);

enum class ProgramChoice { Batch, Interactive };

/// The batch command when `line` names an INPUT or holds a batch option, or
/// standard input is a pipe or a file; the interactive program otherwise.
/// An option of the interactive program does not go with a batch run.
std::variant<ProgramChoice, UsageError> chooseProgram(const CommandLine& line,
                                                      StandardInput input);

/// The whole program: usage errors, help and version, then the program
/// that chooseProgram picks for the arguments and standard input. Returns
/// the exit status.
int runProgram(int argc, char** argv);

}  // namespace lf
