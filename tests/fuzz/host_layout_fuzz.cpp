// The host layout over any bytes, read as UTF-8 or as code page 437, at a
// width and with a fill the data chooses, long words kept: the text but
// white space and the lines' quote and comment keys comes out unchanged,
// in order, and no line is wider than the width unless it is one word or
// stands in the input as it is.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"
#include "fuzz_support.h"
#include "reformat/engine_settings.h"
#include "support/layout_checks.h"

namespace {

using lf::fuzz::check;

// Ends every line with a line feed, the last one too, so "a" and "b" give "a\nb\n" and no lines
// give an empty text. Input and output both pass through here, so a missing last line end makes no
// difference between them.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).push_back('\n');
  return text;
}

}  // namespace

// The settings are drawn first and the text takes whatever data is left. Changing the order or
// number of the draws changes what a saved input stands for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  lf::EngineSettings settings;
  settings.layout = lf::Layout::Host;
  // Either a width from 1 to 100, where even short words can be too wide, or one that leaves room
  // for many input lines on a single output line.
  settings.marginWidth =
      provider.ConsumeBool() ? provider.ConsumeIntegralInRange(1, 100) : 10000;
  settings.host.fill =
      provider.ConsumeBool() ? lf::FillMethod::Optimal : lf::FillMethod::Greedy;
  // One choice serves the reader's encoding and the checks below, which must see characters the
  // same way as the job did.
  const bool utf8 = provider.ConsumeBool();
  // Raw bytes, or the pieces that the layout's rules turn on.
  static constexpr std::string_view kPieces[] = {"a",
                                                 "bc",
                                                 " ",
                                                 "  ",
                                                 "\t",
                                                 "\n",
                                                 "\n",
                                                 "\n\n",
                                                 "> ",
                                                 ">",
                                                 "# ",
                                                 "// ",
                                                 "- ",
                                                 "1. ",
                                                 "a) ",
                                                 "```",
                                                 "~~~",
                                                 "|",
                                                 "-----",
                                                 "/*",
                                                 "*/",
                                                 " * ",
                                                 "*",
                                                 ".",
                                                 "x. ",
                                                 "é",
                                                 "中文",
                                                 "\xC2\xA0",
                                                 "\xE3\x80\x80",
                                                 "\xCC\x81",
                                                 "    ",
                                                 "2019.",
                                                 "\r",
                                                 "\xFF",
                                                 "## "};
  // Both branches use up the data, so nothing can be drawn after this. Raw bytes can form
  // sequences that the pieces never make; the pieces reach structured text quickly: bytes 8, 0 and
  // 5 give "> a\n".
  const std::string bytes = provider.ConsumeBool()
                                ? provider.ConsumeRemainingBytesAsString()
                                : lf::fuzz::consumePieces(&provider, kPieces);

  lf::FileTableSettings tableSettings;
  tableSettings.format.lineEnds = lf::LineEnds::Unix;
  tableSettings.format.encoding =
      utf8 ? lf::Encoding::Utf8 : lf::Encoding::Cp437;
  const lf::fuzz::Job job =
      lf::fuzz::runFreshJob(settings, tableSettings, bytes);
  // Nothing above asks for long words to be kept, so this also holds the defaults of
  // EngineSettings to that under the host layout.
  check(!job.tooLong, "long words are kept");

  // The checks compare with the lines as the reader delivers them, not with the raw bytes, so what
  // the reader itself changes is not counted against the engine. It has to run under the same
  // table settings as the job.
  const std::string input = joined(lf::fuzz::readerLines(bytes, tableSettings));
  const std::string output = joined(job.lines);
  // Breaking "one two" into two lines changes only white space, so both sides still match; a lost,
  // added or moved character does not.
  check(lf::test::writtenTextWithoutKeys(input, output, utf8) ==
            lf::test::textWithoutKeys(input, utf8),
        "the text but white space and keys is kept, in order");
  // The input goes along because a wide line may be one that stands there unchanged. At width 10 a
  // single word of 12 letters passes as well.
  const std::optional<std::string> wide = lf::test::overWideLine(
      input, output, static_cast<size_t>(settings.marginWidth), utf8);
  if (wide) {
    // Printed ahead of the check, which aborts with no more than the property's name. A zero byte
    // in the text cuts the printed copy short, since %s stops there.
    std::fprintf(stderr,
                 "width %d, utf8 %d, line |%s|\ninput:\n%s\noutput:\n%s\n",
                 settings.marginWidth, utf8, wide->c_str(), input.c_str(),
                 output.c_str());
  }
  check(!wide,
        "no line is wider than the width unless it is one word or left alone");
  return 0;
}
