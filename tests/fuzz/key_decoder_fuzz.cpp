// The key decoder gives the same keys whether the terminal's bytes arrive
// at once or in pieces, as long as no piece waits past the escape delay.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool utf8 = provider.ConsumeBool();
  std::vector<uint8_t> cuts =
      provider.ConsumeBytes<uint8_t>(provider.ConsumeIntegralInRange(0, 16));
  // Escape sequences are made common: ESC, "[", "O", digits, ";", "~",
  // and the kitty and modifyOtherKeys reports and answers ("u", "?", ">",
  // ":", "m").
  const std::string bytes = lf::fuzz::biased(
      provider.ConsumeRemainingBytes<uint8_t>(), 0xe0, "\x1b[O15;~ADu?>:m");

  std::vector<lf::Key> whole;
  lf::KeyDecoder once(utf8);
  once.feed(bytes, &whole);
  once.timeout(&whole);

  std::vector<lf::Key> pieces;
  lf::KeyDecoder split(utf8);
  size_t at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    size_t length = cuts.empty() ? 1 : cuts[i % cuts.size()] % 8 + 1;
    split.feed(std::string_view(bytes).substr(at, length), &pieces);
    at += length;
  }
  split.timeout(&pieces);

  lf::fuzz::check(pieces == whole, "the same keys in pieces as at once");
  lf::fuzz::check(!once.holding() && !split.holding(),
                  "nothing is held after the escape delay");
  for (lf::Key key : whole) {
    lf::fuzz::check(!key.empty(), "every press is a key");
  }
  return 0;
}
