/*
 * Settles which front an interactive run uses: an explicit request wins, and only Either looks at
 * the standard streams.
 */
#include "frontend/front_choice.h"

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

}  // namespace lf
