// Temporary: replaced by the batch command.
#include "frontend/batch_command.h"

#include <cstdio>

namespace lf {

int runBatchCommand(const std::vector<std::string>&) {
  std::fputs("usage: linefitter [-m WIDTH] [-p] INPUT [OUTPUT]\n", stdout);
  return 64;
}

}  // namespace lf
