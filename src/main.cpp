#include "console/terminal_signals.h"
#include "frontend/program.h"

int main(int argc, char** argv) {
  // Before anything starts a thread, so that every thread inherits it.
  lf::ignoreWriteSignals();
  return lf::runProgram(argc, argv);
}
