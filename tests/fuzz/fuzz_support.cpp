#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace lf::fuzz {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

std::string biased(const std::vector<uint8_t>& bytes, uint8_t from,
                   std::string_view common) {
  std::string text;
  text.reserve(bytes.size());
  for (uint8_t b : bytes) {
    text.push_back(b >= from ? common[b % common.size()]
                             : static_cast<char>(b));
  }
  return text;
}

}  // namespace lf::fuzz
