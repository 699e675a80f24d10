/*
 * Settles the front from the explicit request first and consults the terminal check only for
 * Either.
 */
#include "frontend/front_choice.h"

#include <unistd.h>

namespace lf {

Front chooseFront(FrontRequest request, bool standardStreamsAreTerminal) {
  switch (request) {
    case FrontRequest::Terminal:
      return Front::Terminal;
    case FrontRequest::Window:
      return Front::Window;
    case FrontRequest::Either:
      break;
  }
  return standardStreamsAreTerminal ? Front::Terminal : Front::Window;
}

bool standardStreamsAreTerminal() {
  // One redirected stream is enough to make this false.
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

}  // namespace lf
