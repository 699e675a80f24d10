// Throughput of the paragraph fills over paragraphs held in memory:
// generated ASCII prose, generated mixed UTF-8 text, and, when
// LINEFITTER_REAL_CORPUS names a file (bench/make_real_corpus.py writes
// one), real text.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/greedy_fill.h"
#include "reformat/optimal_fill.h"
#include "reformat/paragraph_fill.h"

namespace lf {
namespace {

class CountingLines : public FilledLines {
 public:
  void line(std::string_view text, bool) override {
    benchmark::DoNotOptimize(text.data());
    bytes += text.size();
  }
  size_t bytes = 0;
};

// A text cut into paragraphs of trimmed lines, each line a segment.
struct Paragraphs {
  std::string text;
  // Each paragraph's lines, as offsets and sizes in `text`.
  std::vector<std::vector<std::pair<size_t, size_t>>> lines;
};

Paragraphs paragraphsOf(std::string text) {
  Paragraphs paragraphs;
  paragraphs.text = std::move(text);
  const std::string_view all = paragraphs.text;
  std::vector<std::pair<size_t, size_t>> lines;
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    size_t start = all.find_first_not_of(" \t", at);
    size_t stop = end;
    while (stop > at && (all[stop - 1] == ' ' || all[stop - 1] == '\t')) --stop;
    if (start == std::string_view::npos || start >= stop) {
      if (!lines.empty()) paragraphs.lines.push_back(std::move(lines));
      lines.clear();
    } else {
      lines.emplace_back(start, stop - start);
    }
    at = end + 1;
  }
  if (!lines.empty()) paragraphs.lines.push_back(std::move(lines));
  return paragraphs;
}

// About 8 MB of text: paragraphs of 1 to 8 lines of 10 to 80 columns, and
// words from `word`, the same on every run.
template <typename Word>
std::string generated(Word word) {
  std::mt19937 random(20270102);
  std::string out;
  out.reserve(8 << 20);
  while (out.size() < (8u << 20)) {
    const int lines = 1 + static_cast<int>(random() % 8);
    for (int line = 0; line < lines; ++line) {
      const size_t length = 10 + random() % 70;
      const size_t start = out.size();
      while (out.size() - start < length) {
        if (out.size() > start) out += random() % 15 == 0 ? "  " : " ";
        word(random, out);
      }
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

void asciiWord(std::mt19937& random, std::string& out) {
  const size_t letters = 1 + random() % 12;
  for (size_t letter = 0; letter < letters; ++letter) {
    out += static_cast<char>('a' + random() % 26);
  }
  if (random() % 9 == 0) out += ',';
}

// Latin words with accents and combining marks among runs of CJK
// characters without blanks.
void mixedWord(std::mt19937& random, std::string& out) {
  static const char* const kPieces[] = {
      "caf\xC3\xA9",
      "na\xC3\xAFve",
      "e\xCC\x81t\xC3\xA9",
      "\xC3\xBC"
      "ber",
      "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0",
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99\xE3\x80"
      "\x82"};
  if (random() % 3 == 0) {
    out += kPieces[random() % std::size(kPieces)];
  } else {
    asciiWord(random, out);
  }
}

const Paragraphs& asciiProse() {
  static const Paragraphs paragraphs = paragraphsOf(generated(asciiWord));
  return paragraphs;
}

const Paragraphs& mixedText() {
  static const Paragraphs paragraphs = paragraphsOf(generated(mixedWord));
  return paragraphs;
}

const Paragraphs& realText() {
  static const Paragraphs paragraphs = [] {
    const char* name = std::getenv("LINEFITTER_REAL_CORPUS");
    if (name == nullptr) return Paragraphs{};
    std::ifstream file(name, std::ios::binary);
    return paragraphsOf(std::string(std::istreambuf_iterator<char>(file), {}));
  }();
  return paragraphs;
}

// A check of a later line's start as cheap as the host layout's may be:
// no list item, quote or fence.
bool plainStart(std::string_view rest) {
  // Most lines start with a letter: one test of a table.
  static constexpr auto kMarks = [] {
    std::array<bool, 256> marks{};
    for (const char mark : std::string_view("-*+>`~#|")) {
      marks[static_cast<unsigned char>(mark)] = true;
    }
    return marks;
  }();
  const unsigned char first = static_cast<unsigned char>(rest.front());
  if (!kMarks[first]) return true;
  if (first == '-' || first == '*' || first == '+') {
    return rest.size() < 2 || rest[1] != ' ';
  }
  return false;
}

template <typename Fill>
void runFill(benchmark::State& state, const Paragraphs& paragraphs,
             FillRules rules, LineStartCheck check = plainStart) {
  if (paragraphs.text.empty()) {
    state.SkipWithError("LINEFITTER_REAL_CORPUS names no text");
    return;
  }
  const size_t width = static_cast<size_t>(state.range(0));
  FillShape shape;
  shape.firstWidth = shape.restWidth = width;
  // fmt's goal: 93 per cent of the width.
  shape.firstGoal = shape.restGoal = width * 93 / 100;
  CountingLines lines;
  Fill fill(rules, LongWords::Keep, check, &lines);
  const std::string_view text = paragraphs.text;
  for (auto _ : state) {
    for (const auto& paragraph : paragraphs.lines) {
      fill.start(shape);
      for (const auto& [start, size] : paragraph) {
        fill.add(" ", text.substr(start, size));
      }
      fill.finish();
    }
  }
  benchmark::DoNotOptimize(lines.bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void BM_GreedyAscii(benchmark::State& state) {
  runFill<GreedyFill>(state, asciiProse(), FillRules::Utf8);
}
void BM_OptimalAscii(benchmark::State& state) {
  runFill<OptimalFill>(state, asciiProse(), FillRules::Utf8);
}
void BM_GreedyMixed(benchmark::State& state) {
  runFill<GreedyFill>(state, mixedText(), FillRules::Utf8);
}
void BM_OptimalMixed(benchmark::State& state) {
  runFill<OptimalFill>(state, mixedText(), FillRules::Utf8);
}
void BM_GreedyReal(benchmark::State& state) {
  runFill<GreedyFill>(state, realText(), FillRules::Utf8);
}
void BM_OptimalReal(benchmark::State& state) {
  runFill<OptimalFill>(state, realText(), FillRules::Utf8);
}

// Without a check of the lines' starts: what the check costs.
void BM_GreedyRealUnchecked(benchmark::State& state) {
  runFill<GreedyFill>(state, realText(), FillRules::Utf8, nullptr);
}
void BM_OptimalRealUnchecked(benchmark::State& state) {
  runFill<OptimalFill>(state, realText(), FillRules::Utf8, nullptr);
}

BENCHMARK(BM_GreedyAscii)->Arg(60)->Arg(200);
BENCHMARK(BM_OptimalAscii)->Arg(60)->Arg(200);
BENCHMARK(BM_GreedyMixed)->Arg(60);
BENCHMARK(BM_OptimalMixed)->Arg(60);
BENCHMARK(BM_GreedyReal)->Arg(60);
BENCHMARK(BM_OptimalReal)->Arg(60);
BENCHMARK(BM_GreedyRealUnchecked)->Arg(60);
BENCHMARK(BM_OptimalRealUnchecked)->Arg(60);

}  // namespace
}  // namespace lf

BENCHMARK_MAIN();
