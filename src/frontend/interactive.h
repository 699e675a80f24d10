#pragma once

#include "console/text_file.h"
#include "frontend/command_line.h"

namespace lf {

/// The interactive program's file table: each line written as it is saved,
/// names by the PC's rules, the formats asked for.
FileTableSettings interactiveFileTableSettings(const CommandLine& line);

/// Runs the interactive program in the terminal or the window, as
/// `chooseFront` decides from `line.front`, with the sound and the formats
/// of `line`; returns the exit status. When the front cannot be opened, the
/// program's failure report is followed by a line saying what is needed.
int runInteractive(const CommandLine& line);

}  // namespace lf
