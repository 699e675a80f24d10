// The engine over random UTF-8 text with Unix line ends: no output line is
// wider than the margin in display columns, nothing but white space is lost
// or added and everything else comes out in its order, wherever the lines
// break (at blanks, next to wide characters, after zero width spaces), and
// a word reported as too wide is wider than the margin.
#include <fuzzer/FuzzedDataProvider.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"
#include "console/utf8_rules.h"
#include "fuzz_support.h"
#include "reformat/engine_settings.h"

namespace {

using lf::fuzz::check;

// The pieces the text is made of: Latin letters with precomposed and
// combining accents, ideographs, kana and their punctuation, blanks and
// other white space, punctuation that no blank may break before, zero
// width characters, dot commands, invalid and cut sequences, line ends.
constexpr std::string_view kPieces[] = {
    "a",
    "b",
    "\xC3\xA9",
    "e\xCC\x81",
    "\xE4\xB8\xAD",
    "\xE6\x96\x87",
    "\xE3\x80\x82",
    "\xE3\x80\x8C",
    "\xE3\x80\x8D",
    "\xE3\x83\x83",
    "\xEF\xBD\xB1",
    " ",
    " ",
    "\t",
    "\xE3\x80\x80",
    "\xC2\xA0",
    ".",
    "\xFF",
    "\xE4\xB8",
    "\n",
    "\r\n",
    "\n\n",
    "?",
    ")",
    "\xE2\x80\x8B",
    "\xE2\x80\x8D",
};

// The bytes of `text` without its white space and controls, which are all
// that trimming and breaking may take away.
std::string withoutWhiteSpace(std::string_view text) {
  std::string kept;
  for (size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    const size_t space = lf::Utf8Rules::leadingTrim(rest);
    if (space > 0) {
      at += space;
      continue;
    }
    kept.push_back(text[at++]);
  }
  return kept;
}

// What the reader delivers of `bytes` outside dot-command lines, joined.
std::string inputText(const std::string& bytes,
                      const lf::FileTableSettings& settings) {
  std::string text;
  for (const std::string& line : lf::fuzz::textLines(bytes, settings)) {
    text += line;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const lf::EngineSettings settings =
      lf::fuzz::consumeEngineSettings(&provider);
  const bool marked = settings.mode == lf::MarkMode::Marked;
  const std::string bytes = lf::fuzz::consumePieces(&provider, kPieces);

  lf::FileTableSettings tableSettings;
  tableSettings.format.lineEnds = lf::LineEnds::Unix;
  tableSettings.format.encoding = lf::Encoding::Utf8;
  const lf::fuzz::Job job =
      lf::fuzz::runFreshJob(settings, tableSettings, bytes);

  const size_t margin = static_cast<size_t>(settings.marginWidth);
  std::string written;
  for (const std::string& line : job.lines) {
    check(lf::Utf8Rules::columns(line) <= margin,
          "no line is wider than the margin");
    written += marked && line.front() == '+' ? line.substr(1) : line;
  }
  const std::string kept = withoutWhiteSpace(written);
  const std::string expected =
      withoutWhiteSpace(inputText(bytes, tableSettings));
  if (job.tooLong) {
    check(job.wordLength > margin, "a too-wide word is wider than the margin");
    check(expected.starts_with(kept), "what is written comes in its order");
  } else {
    check(kept == expected, "nothing but white space is lost or added");
  }
  return 0;
}
