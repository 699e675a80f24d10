// The UTF-8 rules on the engine's hot path: the columns of a text and the
// search for a break, once per output line, on a rest of up to 64 KiB.
// Mostly-ASCII text must count at several GB/s, so that the reformatter
// as a whole keeps several hundred MB/s; a break should cost well under a
// microsecond on ASCII and Latin text, and stay the same whatever the
// rest's length.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "console/utf8_rules.h"

namespace lf {
namespace {

constexpr size_t kBlock = 64 * 1024;

// About 64 KiB of one-line text from `words`, blanks between words where
// `blanks` says so. The same bytes on every run.
std::string paragraphOf(const std::string_view* words, size_t count,
                        bool blanks) {
  std::mt19937 random(20261223);
  std::string text;
  while (text.size() < kBlock) {
    text += words[random() % count];
    if (blanks) text += ' ';
  }
  return text;
}

enum Kind { kAscii, kLatin, kChinese };

const std::string& textOf(Kind kind) {
  static const std::string_view ascii[] = {
      "the",  "quick", "brown",        "fox",       "jumps", "over", "a",
      "lazy", "dog,",  "reformatting", "paragraph", "of",    "text"};
  // French prose: an accented letter in about one word of two.
  static const std::string_view latin[] = {
      "élève", "le",      "garçon", "être", "à",  "café", "naïve", "déjà",
      "la",    "fenêtre", "de",     "et",   "où", "très", "une",   "mère"};
  static const std::string_view chinese[] = {
      "中文", "文本", "没有", "空格", "的",   "段落", "，",
      "测试", "重新", "排版", "。",   "我们", "一个", "程序"};
  static const std::string texts[] = {
      paragraphOf(ascii, std::size(ascii), true),
      paragraphOf(latin, std::size(latin), true),
      paragraphOf(chinese, std::size(chinese), false),
  };
  return texts[kind];
}

void BM_Columns(benchmark::State& state) {
  const std::string& text = textOf(static_cast<Kind>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utf8Rules::columns(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Columns)->ArgName("ascii_latin_chinese")->DenseRange(0, 2);

// Breaks a whole paragraph into lines of 60 columns, as the engine does:
// each call sees the rest of the paragraph, up to 64 KiB long, or only its
// first `shown` bytes.
void breakLines(benchmark::State& state, size_t shown) {
  const std::string& text = textOf(static_cast<Kind>(state.range(0)));
  Utf8Rules rules;
  std::string_view rest = text;
  for (auto _ : state) {
    if (rest.size() < 1024) rest = text;
    const std::optional<size_t> cut =
        rules.findBreak(rest.substr(0, shown), 60);
    rest.remove_prefix(*cut);
    rest.remove_prefix(Utf8Rules::leadingTrim(rest));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_FindBreak(benchmark::State& state) {
  breakLines(state, std::string_view::npos);
}
BENCHMARK(BM_FindBreak)->ArgName("ascii_latin_chinese")->DenseRange(0, 2);

// The same breaks, each found in the first 300 bytes of the rest: the cost
// must not depend on the rest's length.
void BM_FindBreakInAShortRest(benchmark::State& state) {
  breakLines(state, 300);
}
BENCHMARK(BM_FindBreakInAShortRest)
    ->ArgName("ascii_latin_chinese")
    ->DenseRange(0, 2);

// The reader's cut of a line longer than its block.
void BM_LastCutOfABlock(benchmark::State& state) {
  const std::string& text = textOf(static_cast<Kind>(state.range(0)));
  Utf8Rules rules;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rules.lastCut(text));
  }
}
BENCHMARK(BM_LastCutOfABlock)->ArgName("ascii_latin_chinese")->DenseRange(0, 2);

}  // namespace
}  // namespace lf

BENCHMARK_MAIN();
