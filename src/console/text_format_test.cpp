/*
 * Checks how a text's line ends, encoding and byte order mark are worked out from its first block,
 * and how the output's format follows from the input's. The first two tests run tables of blocks
 * through detectFormat: one as blocks read whole, one as text still being typed, where the same
 * bytes can give another answer. The last test takes a format as already known and checks
 * outputFormatFor and lineEndBytes on it.
 */
#include "console/text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lf {
namespace {

struct DetectionCase {
  const char* label;
  std::string block;
  FormatChoice choice;
  TextFormat expected;
};

// The default-constructed format, expected below for CR LF text that is plain ASCII or not valid
// UTF-8, and for typed text that is still undecided.
constexpr TextFormat kPcText{};
constexpr TextFormat kUnixUtf8{LineEnds::Unix, Encoding::Utf8, false};
constexpr TextFormat kPcUtf8{LineEnds::Pc, Encoding::Utf8, false};

TEST(TextFormatTest, DetectsLineEndsAndEncodingFromTheFirstBlock) {
  const std::string bom(kByteOrderMark);
  const FormatChoice detect;
  // CR LF wins a tie: "a\r\nb\n" has one of each and is PC text, while one CR LF against three
  // bare line feeds is Unix. Unix line ends bring UTF-8 even with invalid bytes; PC line ends need
  // valid non-ASCII sequences or the mark for it. A forced line end steers the encoding too, so
  // plain CR LF text forced to LF is expected as UTF-8.
  const std::vector<DetectionCase> cases = {
      {"empty", "", detect, kUnixUtf8},
      {"no line end at all", "one line", detect, kUnixUtf8},
      {"no line end in a PC line's length", std::string(255, 'a'), detect,
       kUnixUtf8},
      {"no line end, PC bytes", "caf\x82", detect, kUnixUtf8},
      {"no line end in more than a PC line", std::string(256, 'a'), detect,
       kUnixUtf8},
      {"CR LF", "a\r\nb\r\n", detect, kPcText},
      {"LF only", "a\nb\n", detect, kUnixUtf8},
      {"only line feeds", "\n\n\n", detect, kUnixUtf8},
      {"LF with Latin-1 bytes stays UTF-8", "caf\xe9\n", detect, kUnixUtf8},
      {"mixed, CR LF prevailing", "a\r\nb\nc\r\n", detect, kPcText},
      {"mixed, as many of each", "a\r\nb\n", detect, kPcText},
      {"mixed, LF prevailing", "head\r\na\nb\nc\n", detect, kUnixUtf8},
      {"a stray carriage return in LF text", "a\nb\rc\nd\n", detect, kUnixUtf8},
      {"carriage returns alone with a stray line feed", "a\rb\rc\nd\r", detect,
       kPcText},
      {"a carriage return alone", "a\rb", detect, kPcText},
      {"valid UTF-8 with CR LF", "caf\xc3\xa9\r\n", detect, kPcUtf8},
      {"invalid byte", "caf\x82\r\n", detect, kPcText},
      {"valid then invalid: CP437 that looks like UTF-8",
       "\xc3\xa9t\xc3\xa9\r\n\x82\x8a\r\n", detect, kPcText},
      {"overlong form", "over\xc0\xaflong\r\n", detect, kPcText},
      {"surrogate", "surr\xed\xa0\x80\r\n", detect, kPcText},
      {"above U+10FFFF", "\xf4\x90\x80\x80\r\n", detect, kPcText},
      {"sequence cut by the block's end", "ok\r\n\xe4\xb8", detect, kPcUtf8},
      {"impossible start cut by the end", "ok\r\n\xe0\x80", detect, kPcText},
      {"byte order mark",
       bom + "a\r\n",
       detect,
       {LineEnds::Pc, Encoding::Utf8, true}},
      {"byte order mark alone",
       bom,
       detect,
       {LineEnds::Unix, Encoding::Utf8, true}},
      {"byte order mark with LF",
       bom + "a\n",
       detect,
       {LineEnds::Unix, Encoding::Utf8, true}},
      {"LF forced on CR LF", "a\r\nb\r\n", {LineEnds::Unix, {}, {}}, kUnixUtf8},
      {"CR LF forced on LF", "a\nb\n", {LineEnds::Pc, {}, {}}, kPcText},
      {"CP437 forced on LF",
       "a\n",
       {{}, Encoding::Cp437, {}},
       {LineEnds::Unix, Encoding::Cp437, false}},
      {"UTF-8 forced on invalid bytes",
       "\x82\r\n",
       {{}, Encoding::Utf8, {}},
       kPcUtf8},
      {"CP437 forced: the mark is text",
       bom + "a\r\n",
       {{}, Encoding::Cp437, {}},
       kPcText},
  };
  for (const DetectionCase& c : cases) {
    EXPECT_EQ(detectFormat(c.block, c.choice), c.expected) << c.label;
  }
}

// A typist's line may still be on its way: only one longer than a PC line
// is judged without its line end.
TEST(TextFormatTest, WhatWasTypedSoFarWaitsForItsLineEnd) {
  const struct {
    const char* label;
    std::string block;
    // An empty block or 255 bytes without a line end stay PC text here, though the table above
    // expects Unix UTF-8 for both.
    TextFormat expected;
  } cases[] = {
      {"nothing yet", "", kPcText},
      {"a PC line's length", std::string(255, 'a'), kPcText},
      {"more than a PC line", std::string(256, 'a'), kUnixUtf8},
      {"Enter", "ab\r", kPcText},
      {"a line feed", "ab\n", kUnixUtf8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detectFormat(c.block, {}, FirstBlock::TypedSoFar), c.expected)
        << c.label;
  }
}

TEST(TextFormatTest, TheOutputTakesTheInputsFormatUnlessItsLineEndsAreSet) {
  // The mark is set because false is what the other formats here carry, so losing it would show.
  const TextFormat unixWithMark{LineEnds::Unix, Encoding::Utf8, true};
  EXPECT_EQ(outputFormatFor(unixWithMark, {}), unixWithMark);
  FormatChoice toPc;
  toPc.outputLineEnds = LineEnds::Pc;
  // Only the line ends change; encoding and mark still come from the input.
  EXPECT_EQ(outputFormatFor(unixWithMark, toPc),
            (TextFormat{LineEnds::Pc, Encoding::Utf8, true}));
  EXPECT_EQ(lineEndBytes(LineEnds::Pc), "\r\n");
  EXPECT_EQ(lineEndBytes(LineEnds::Unix), "\n");
}

}  // namespace
}  // namespace lf
