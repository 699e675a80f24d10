// Whole batch jobs on random documents, checked by rules of their own
// (support/batch_check.h): ASCII and UTF-8, both kinds of line ends, every
// sort of margin, long words kept or stopping the job, plain and marked,
// the PC layout and the host's. Unix text is read as UTF-8, whose rules
// keep a blank before closing punctuation from being a break.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "support/batch_check.h"
#include "support/test_support.h"

namespace lf {
namespace {

struct DocumentKind {
  bool utf8;
  bool pcLineEnds;
};

// A document of paragraphs, dot-command lines and runs of empty lines,
// its words from a few letters (and, in UTF-8, an accented letter and
// ideographs) of every length around `margin`. Its PC text holds no line
// over 255 bytes and no byte above 127, which the PC's rules would drop.
std::string randomDocument(std::mt19937_64& random, DocumentKind kind,
                           size_t margin) {
  static const std::vector<std::string> kAscii = {"a", "b", "c", "d", "e"};
  static const std::vector<std::string> kUtf8 = {"a", "b", "\xC3\xA9",
                                                 "\xE4\xB8\xAD", "e"};
  const std::vector<std::string>& letters = kind.utf8 ? kUtf8 : kAscii;
  const std::string end = kind.pcLineEnds ? "\r\n" : "\n";
  // The first block shows UTF-8 for what it is.
  std::string text = kind.utf8 ? "caf\xC3\xA9" + end : "";
  std::uniform_int_distribution<int> percent(0, 99);
  const int lines = std::uniform_int_distribution<int>(1, 60)(random);
  for (int i = 0; i < lines; ++i) {
    const int roll = percent(random);
    if (roll < 10) {
      text += end;
      continue;
    }
    if (roll < 15) {
      text += ".dot command line" + end;
      continue;
    }
    std::string line;
    const int words = std::uniform_int_distribution<int>(1, 12)(random);
    for (int w = 0; w < words; ++w) {
      const size_t longest = percent(random) < 10 ? margin + 4 : 8;
      const size_t length =
          std::uniform_int_distribution<size_t>(1, longest)(random);
      std::string word;
      for (size_t c = 0; c < length; ++c) {
        word += letters[std::uniform_int_distribution<size_t>(
            0, letters.size() - 1)(random)];
      }
      if (line.size() + word.size() + 1 > 200) break;
      line += (line.empty() ? "" : std::string(1 + percent(random) / 90, ' ')) +
              word;
    }
    if (percent(random) < 10) line = "  " + line + " ";
    text += line + end;
  }
  if (percent(random) < 20) text.resize(text.size() - end.size());
  return text;
}

// No word of any document is lost or changed, in any of the settings.
TEST(BatchPropertyTest, NoWordIsLostOrChanged) {
  test::TempDir dir;
  std::mt19937_64 random(20270102);
  const size_t margins[] = {2, 3, 5, 9, 20, 40, 60, 79, 80, 120, 255};
  for (const DocumentKind kind :
       {DocumentKind{false, true}, DocumentKind{false, false},
        DocumentKind{true, true}, DocumentKind{true, false}}) {
    for (const size_t margin : margins) {
      for (const bool keep : {false, true}) {
        for (const auto& [marked, pcLayout] :
             {std::pair{false, true}, std::pair{true, true},
              std::pair{false, false}}) {
          const std::string input = randomDocument(random, kind, margin);
          dir.write("in.txt", input);
          std::vector<std::string> args = {
              "-m", std::to_string(margin),
              keep ? "--long-words=keep" : "--long-words=stop",
              pcLayout ? "--layout=pc" : "--layout=host",
              (dir.path() / "in.txt").string()};
          if (marked) args.push_back("--pagefitter");
          const int out =
              ::open((dir.path() / "out").c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
          const int err =
              ::open((dir.path() / "err").c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
          const int status = test::runBatch(args, {0, out, err});
          ::close(out);
          ::close(err);
          const std::string fault = test::batchOutputFault(
              input, dir.read("out"), status,
              {margin, marked, keep, kind.utf8 || !kind.pcLineEnds, pcLayout});
          EXPECT_EQ(fault, "")
              << "utf8 " << kind.utf8 << " crlf " << kind.pcLineEnds
              << " margin " << margin << " keep " << keep << " marked "
              << marked << " pc layout " << pcLayout << "\n"
              << input;
          EXPECT_EQ(dir.read("err").find("PC's rules"), std::string::npos)
              << dir.read("err");
        }
      }
    }
  }
}

}  // namespace
}  // namespace lf
