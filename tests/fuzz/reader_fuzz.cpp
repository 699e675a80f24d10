// The file table's reader against a byte-by-byte model of the PC's reading
// rules, with the input arriving in reads of random sizes.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "engine_model.h"
#include "fuzz_support.h"
#include "host/system_files.h"
#include "support/fake_console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool sized = provider.ConsumeBool();
  std::vector<uint8_t> chunks =
      provider.ConsumeBytes<uint8_t>(provider.ConsumeIntegralInRange(0, 8));
  // Line ends and Ctrl-Z are made common, so that their rules are met.
  const std::string bytes = lf::fuzz::biased(
      provider.ConsumeRemainingBytes<uint8_t>(), 0xf0, "\r\na \x1a");

  lf::FakeConsoleDevices devices;
  lf::SystemFiles hostFiles;
  // The rules modelled are PC text's, whatever the bytes would be judged.
  lf::FileTableSettings settings;
  settings.format.lineEnds = lf::LineEnds::Pc;
  settings.format.encoding = lf::Encoding::Cp437;
  lf::FileTable files(&devices, &hostFiles, "/", settings);
  files.openStream(
      1, "in", std::make_unique<lf::fuzz::ChunkedInput>(bytes, chunks, sized));
  std::vector<std::string> lines;
  std::string line;
  while (!files.atEndOfInput(1)) {
    lf::fuzz::check(files.atEndOfInput(1) == false,
                    "the end test consumes nothing");
    files.readLine(1, &line);
    lf::fuzz::check(line.size() <= lf::FileTable::kMaxLine,
                    "a line holds at most 255 bytes");
    lines.push_back(line);
  }
  files.closeFile(1);
  lf::fuzz::check(lines == lf::model::readPcLines(bytes),
                  "the lines of the model");
  return 0;
}
