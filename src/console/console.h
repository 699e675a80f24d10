#pragma once

#include <string>

#include "console/run_failure.h"

namespace lf {

class FileTable;
class Keyboard;
class Screen;
class Tones;

/// How the program ends: thrown by `endProgram` and `reportFailure`, caught
/// once in the entry point, which restores the terminal, prints `report` on
/// it (when not empty) and exits with `status`.
struct ProgramExit {
  int status = 0;
  std::string report;
};

/// The console services that the program's subsystems use, owned by the
/// driver (the real ones) or by a test (the fakes).
struct Console {
  Screen* screen = nullptr;
  Keyboard* keyboard = nullptr;
  Tones* tones = nullptr;
  FileTable* files = nullptr;

  /// Waits for the tones, closes every file and ends the program.
  [[noreturn]] void endProgram();
  /// The report of a failure that no handler takes: waits for the tones,
  /// writes "Error", the kind, " at pgm-ctr:" and `place` in white on black
  /// on a new line, closes every file and ends the program with status 1;
  /// the report is printed again on the restored terminal.
  [[noreturn]] void reportFailure(const RunFailure& failure, int place);
};

}  // namespace lf
