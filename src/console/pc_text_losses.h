#pragma once

#include <cstdint>
#include <string_view>

namespace lf {

/// Told when the PC's text rules drop something from an input as it is
/// read: a character above 126 that trimming takes from the end of a line,
/// or a line longer than 255 bytes read in pieces (each trimmed, and one
/// that starts with "." dropped as a dot command). Told every time; the
/// listener keeps what it needs. `counted` tells whether the line has been
/// counted as read yet: a line that lies whole in the fetched bytes is
/// handed out before it is counted, any other after.
class PcTextLosses {
 public:
  virtual ~PcTextLosses() = default;
  virtual void edgeCharacterDropped(bool counted) = 0;
  virtual void lineReadInPieces() = 0;
};

/// Whether trimming `line` by the PC's rules (every code below 33 or above
/// 126 at either end) takes a character above 126.
inline bool trimDropsAboveTilde(std::string_view line) {
  const auto code = [&](size_t at) { return static_cast<uint8_t>(line[at]); };
  size_t first = 0;
  while (first < line.size() && code(first) < 33) ++first;
  if (first < line.size() && code(first) > 126) return true;
  size_t last = line.size();
  while (last > first && code(last - 1) < 33) --last;
  return last > first && code(last - 1) > 126;
}

}  // namespace lf
