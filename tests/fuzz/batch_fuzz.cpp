// The batch command's own path over random text: the real reader, the file
// output stage with the text it carries across pieces of a line longer
// than a block, and the gathered output, from a file descriptor to a file
// descriptor, checked by the rules of support/batch_check.h, which share
// nothing with the engine.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/batch_command.h"
#include "frontend/command_line.h"
#include "fuzz_support.h"
#include "support/batch_check.h"

namespace {

// A file of its own in memory, holding `bytes`, read from its start.
int memoryFile(const char* name, std::string_view bytes) {
  const int fd = ::memfd_create(name, MFD_CLOEXEC);
  lf::fuzz::check(fd >= 0, "a memory file");
  lf::fuzz::check(::write(fd, bytes.data(), bytes.size()) ==
                      static_cast<ssize_t>(bytes.size()),
                  "the input written");
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string contentOf(int fd) {
  std::string bytes;
  char buffer[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const int margin = provider.ConsumeIntegralInRange(2, 255);
  const bool marked = provider.ConsumeBool();
  const bool keep = provider.ConsumeBool();
  // Both line ends, read by the host's rules: the PC's would drop text.
  const bool pcLineEnds = provider.ConsumeBool();
  // Runs of a long word reach the pieces of a line longer than a block.
  // A line feed alone stays inside a line with PC line ends, which the
  // check does not model, so there every line ends in CR LF.
  static const std::string kLongRun(4096, 'x');
  static const std::string_view kAlphabet[] = {
      "a",  "b",  "c",    " ",     " ", "  ", ".", "\xC3\xA9", "\xE4\xB8\xAD",
      "\n", "\n", "\r\n", kLongRun};
  static const std::string_view kPcAlphabet[] = {
      "a",    "b",    "c",     " ", " ", "  ", ".", "\xC3\xA9", "\xE4\xB8\xAD",
      "\r\n", "\r\n", kLongRun};
  const std::string bytes =
      pcLineEnds ? lf::fuzz::consumePieces(&provider, kPcAlphabet)
                 : lf::fuzz::consumePieces(&provider, kAlphabet);

  std::vector<std::string> args = {
      "-m", std::to_string(margin),
      keep ? "--long-words=keep" : "--long-words=stop",
      pcLineEnds ? "--line-ends=crlf" : "--line-ends=lf", "--encoding=utf-8"};
  if (marked) args.push_back("--pagefitter");
  auto parsed = lf::parseCommandLine(args);
  lf::fuzz::check(std::holds_alternative<lf::CommandLine>(parsed),
                  "the arguments parse");
  const int input = memoryFile("in", bytes);
  const int output = memoryFile("out", "");
  const int error = memoryFile("err", "");
  const int status = lf::runBatchCommand(std::get<lf::CommandLine>(parsed),
                                         {input, output, error});
  const std::string fault = lf::test::batchOutputFault(
      bytes, contentOf(output), status,
      {static_cast<size_t>(margin), marked, keep, true,
       // The layout auto takes: the PC's for PC line ends and in marked
       // mode, where dot-command lines go.
       pcLineEnds || marked});
  ::close(input);
  ::close(output);
  ::close(error);
  if (!fault.empty()) {
    std::fprintf(stderr, "margin %d keep %d marked %d crlf %d, input:\n%s\n",
                 margin, keep, marked, pcLineEnds, bytes.c_str());
  }
  lf::fuzz::check(fault.empty(), fault.c_str());
  return 0;
}
