#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct UBreakIterator;

namespace lf {

/// ICU's line break iterator of the root locale, the reference that the
/// program's own breaking rules (console/line_breaks.h) are checked
/// against.
class IcuLineBreaks {
 public:
  IcuLineBreaks();
  ~IcuLineBreaks();
  IcuLineBreaks(const IcuLineBreaks&) = delete;
  IcuLineBreaks& operator=(const IcuLineBreaks&) = delete;

  /// Shows the iterator `text`, which must stay put while it is asked.
  void show(std::string_view text);
  /// Whether ICU allows a break at byte offset `at` of the text shown.
  bool isBreak(size_t at);
  /// Shows the iterator `text` and gives the places of placesAsked where
  /// the program's rules (isLineBreak) answer otherwise than ICU.
  std::vector<size_t> differences(std::string_view text);

 private:
  UBreakIterator* breaks_;
};

/// The places where the text rules ask the breaking rules: after a run of
/// blanks; and not right after a blank, next to an East Asian wide
/// character (before or after one) or after a zero width space.
std::vector<size_t> placesAsked(std::string_view text);

}  // namespace lf
