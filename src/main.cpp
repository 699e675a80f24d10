#include "frontend/program.h"
#include "host/terminal_signals.h"

int main(int argc, char** argv) {
  // Before anything starts a thread, so that every thread inherits it.
  lf::ignoreWriteSignals();
  return lf::runProgram(argc, argv);
}
