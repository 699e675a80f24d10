#include "frontend/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/batch_command.h"
#include "frontend/interactive.h"

namespace lf {

int runProgram(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  InteractiveOptions options;
  std::string error;
  if (parseInteractiveOptions(args, &options, &error)) {
    return runInteractive(options);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "linefitter: %s\n", error.c_str());
    return 64;
  }
  return runBatchCommand(args);
}

}  // namespace lf
