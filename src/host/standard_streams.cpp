/*
 * Asks isatty about the standard descriptors, and repeats write until the text runs out or an
 * error ends it.
 */
#include "host/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace lf {

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool standardStreamsAreTerminal() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

void writeAllTo(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A short write leaves a tail for the next round.
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace lf
