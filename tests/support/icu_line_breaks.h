#pragma once

#include <cstddef>
#include <string_view>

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

 private:
  UBreakIterator* breaks_;
};

}  // namespace lf
