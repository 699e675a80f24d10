#pragma once

#include <variant>

#include "frontend/command_line.h"

namespace lf {

/// What standard input is, as far as the choice of program goes.
enum class StandardInput {
  /// A terminal: someone may type at the form.
  Terminal,
  /// A pipe, a file, a device or nothing: text for the batch command.
  NotTerminal,
};

enum class ProgramChoice { Batch, Interactive };

/// The batch command when `line` names an INPUT or holds a batch option, or
/// standard input is not a terminal and `line` asks for no front (as fmt
/// reads `< /dev/null`); the interactive program otherwise. An option of
/// the interactive program does not go with a batch run.
std::variant<ProgramChoice, UsageError> chooseProgram(const CommandLine& line,
                                                      StandardInput input);

/// The whole program: usage errors, help and version, then the program
/// that chooseProgram picks for the arguments and standard input. Returns
/// the exit status.
int runProgram(int argc, char** argv);

}  // namespace lf
