// The engine against an independent model of its rules over many random
// inputs of PC text (tests/engine_model.h): every margin, both modes,
// long words stopping and kept, with the batch stage called directly and
// through the interfaces, and the input read whole or a few bytes at a
// time.
//
// usage: engine_differential [COUNT [SEED]]
// Prints the number of inputs and of differences, and the first difference;
// exits 1 when there is one.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine_model.h"

namespace {

// `bytes` with everything outside printable ASCII as \xNN.
std::string escaped(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127 && c != '\\') {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", code);
      out += hex;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lf::model;
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  const unsigned long long seed =
      argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261223;
  std::mt19937_64 random(seed);
  long differences = 0;
  long failures = 0;
  for (long i = 0; i < count; ++i) {
    const ModelSettings settings = randomSettings(random);
    const std::string input = randomInput(random, settings.margin);
    const JobResult expected = reformatByModel(input, settings);
    if (expected.wordTooLong) ++failures;
    // Both ways to the batch stage: directly, and through the interfaces;
    // and the input split between many reads.
    JobResult actual = reformatByEngine(input, settings, StageCalls::Direct);
    if (actual == expected) {
      actual = reformatByEngine(input, settings, StageCalls::Interfaces);
    }
    if (actual == expected) {
      actual = reformatByEngine(input, settings, StageCalls::Direct,
                                Arrival::Trickled);
    }
    if (actual == expected) continue;
    if (++differences == 1) {
      std::printf(
          "first difference: input %ld, margin %d, %s mode, long words %s\n"
          "input:    %s\nexpected: %s%s\nactual:   %s%s\n",
          i, settings.margin, settings.marked ? "marked" : "plain",
          settings.keepLongWords ? "kept" : "stop", escaped(input).c_str(),
          escaped(expected.output).c_str(),
          expected.wordTooLong ? " (word too long)" : "",
          escaped(actual.output).c_str(),
          actual.wordTooLong ? " (word too long)" : "");
    }
  }
  std::printf(
      "engine against its model: %ld random inputs (seed %llu), %ld ending "
      "with a word too long, %ld differences\n",
      count, seed, failures, differences);
  return differences == 0 ? 0 : 1;
}
