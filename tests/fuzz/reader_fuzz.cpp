// The file table's reader against a byte-by-byte model of the PC's reading
// rules, with the input arriving in reads of random sizes.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "console/fake_console.h"
#include "console/text_file.h"
#include "fuzz_support.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr size_t kMaxLine = 255;

// The lines of `bytes` as the rules deliver them, one byte at a time: a CR
// ends a line (LF CR stays inside one), the LFs after it go with it, a
// Ctrl-Z ends the data, and a line is cut into pieces of 255 bytes.
std::vector<std::string> modelLines(const std::string& bytes) {
  const std::string data = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  size_t at = 0;
  auto skipLineFeeds = [&] {
    while (at < data.size() && data[at] == kLf) ++at;
  };
  while (at < data.size()) {
    std::string line;
    for (;;) {
      if (line.size() == kMaxLine) {
        if (at < data.size() && data[at] == kCr) {
          ++at;
          skipLineFeeds();
        }
        break;
      }
      if (at == data.size()) break;
      char c = data[at++];
      if (c == kCr && !(line.size() > 0 && line.back() == kLf)) {
        skipLineFeeds();
        break;
      }
      line.push_back(c);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool sized = provider.ConsumeBool();
  std::vector<uint8_t> chunks =
      provider.ConsumeBytes<uint8_t>(provider.ConsumeIntegralInRange(0, 8));
  // Line ends and Ctrl-Z are made common, so that their rules are met.
  const std::string bytes = lf::fuzz::biased(
      provider.ConsumeRemainingBytes<uint8_t>(), 0xf0, "\r\na \x1a");

  lf::FakeConsoleDevices devices;
  lf::FileTable files(&devices, "/");
  files.openStream(
      1, "in", std::make_unique<lf::fuzz::ChunkedInput>(bytes, chunks, sized));
  std::vector<std::string> lines;
  std::string line;
  while (!files.atEndOfInput(1)) {
    lf::fuzz::check(files.atEndOfInput(1) == false,
                    "the end test consumes nothing");
    files.readLine(1, &line);
    lf::fuzz::check(line.size() <= kMaxLine, "a line holds at most 255 bytes");
    lines.push_back(line);
  }
  files.closeFile(1);
  lf::fuzz::check(lines == modelLines(bytes), "the lines of the model");
  return 0;
}
