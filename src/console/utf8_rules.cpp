#include "console/utf8_rules.h"

#include <unicode/ubrk.h>

namespace lf {

Utf8Rules::Utf8Rules() = default;

Utf8Rules::~Utf8Rules() {
  if (lineBreaks_ != nullptr) ubrk_close(lineBreaks_);
}

}  // namespace lf
