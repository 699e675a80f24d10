// The engine over random text: no output line is longer than the margin,
// the words come out in their order, a word reported as too long is longer
// than the margin, and a second job on the same state writes what the
// first one did.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"
#include "fuzz_support.h"
#include "host/system_files.h"
#include "reformat/engine.h"
#include "reformat/engine_settings.h"
#include "reformat/output_stage.h"
#include "support/fake_console.h"

namespace {

using lf::fuzz::check;

void appendWords(const std::string& text, std::vector<std::string>* words) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words->push_back(text.substr(at, end - at));
    at = end + 1;
  }
}

// The words of the lines that the reader delivers, dot-command lines left
// out.
std::vector<std::string> inputWords(const std::string& bytes) {
  std::vector<std::string> words;
  for (const std::string& line : lf::fuzz::textLines(bytes)) {
    appendWords(line, &words);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const lf::EngineSettings settings =
      lf::fuzz::consumeEngineSettings(&provider);
  const bool marked = settings.mode == lf::MarkMode::Marked;
  // Words of a few letters, blanks, dots and line ends: the text the engine
  // fits. A line feed comes only after a carriage return, so that the only
  // character inside a line that trimming takes is the blank, which is also
  // the only one that parts words.
  static constexpr std::string_view kAlphabet[] = {
      "a", "b", "c", "d", "e", "f", " ", " ", ".", "\r\n", "\r", "\r\n\n"};
  const std::string bytes = lf::fuzz::consumePieces(&provider, kAlphabet);

  lf::FakeConsoleDevices devices;
  lf::SystemFiles hostFiles;
  // The PC's bytes, whose every blank is a place to break, as the check
  // below has it; the UTF-8 rules have a target of their own.
  lf::FileTableSettings tableSettings;
  tableSettings.format.encoding = lf::Encoding::Cp437;
  lf::FileTable files(&devices, &hostFiles, "/", tableSettings);
  lf::fuzz::RecordingStage stage;
  lf::Engine engine(&files, &stage, &stage);
  lf::fuzz::Job first =
      lf::fuzz::runJob(&engine, settings, &files, bytes, &stage);

  const size_t margin = static_cast<size_t>(settings.marginWidth);
  std::vector<std::string> written;
  for (const std::string& line : first.lines) {
    check(line.size() <= margin, "no line is longer than the margin");
    appendWords(marked && line.front() == '+' ? line.substr(1) : line,
                &written);
  }
  std::vector<std::string> expected = inputWords(bytes);
  check(written.size() <= expected.size(), "no word is added");
  check(std::equal(written.begin(), written.end(), expected.begin()),
        "the words are kept in their order");
  if (first.tooLong) {
    check(first.wordLength > margin, "a too-long word is over the margin");
    auto longWord =
        std::find_if(expected.begin() + written.size(), expected.end(),
                     [&](const std::string& w) { return w.size() > margin; });
    check(longWord != expected.end(), "a too-long word is in the input");
    check(first.longerThanBlock ? longWord->size() >= first.wordLength
                                : longWord->size() == first.wordLength,
          "the reported length is the word's");
  } else {
    check(written == expected, "every word is written");
  }

  // The next job starts as the driver prepares it.
  engine.reset();
  lf::fuzz::Job second =
      lf::fuzz::runJob(&engine, settings, &files, bytes, &stage);
  check(second.lines == first.lines && second.tooLong == first.tooLong &&
            second.wordLength == first.wordLength,
        "a second job on the same state writes what the first did");
  return 0;
}
