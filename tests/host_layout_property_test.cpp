// The host layout over random documents made of the pieces of everyday
// text of this host: for both fills and widths from narrow to unwrapping,
// the words stay, in order, no line is wider than the width unless it must
// be, and a second run gives the same bytes.
//
// The documents leave out what the manual names as limits of a second run:
// two or more blanks between words that do not follow a sentence's end,
// and a paragraph of one output line followed directly by a line at its
// indentation or less under the same key; and no prefix is wider than the
// narrowest width. A word that ends as a sentence does ("2019.") is always
// followed by two blanks: a break after it with one, which a second run
// joins with two, may move the optimal fill's breaks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/line_shape.h"
#include "support/host_layout_run.h"
#include "support/layout_checks.h"

namespace lf {
namespace {

constexpr uint32_t kSeed = 20190;
constexpr int kDocuments = 300;
constexpr std::array kWidths = {8, 20, 40, 72, 10000};

// Makes one random document at a time from a fixed seed.
class DocumentMaker {
 public:
  explicit DocumentMaker(uint32_t seed) : random_(seed) {}

  std::string document() {
    doc_.clear();
    const size_t pieces = 1 + below(6);
    for (size_t i = 0; i < pieces; ++i) {
      if (i > 0) blankLines();
      piece();
    }
    return doc_;
  }

 private:
  size_t below(size_t n) { return random_() % n; }
  bool chance(int percent) { return below(100) < static_cast<size_t>(percent); }
  template <size_t N>
  std::string_view pick(const std::array<std::string_view, N>& from) {
    return from[below(N)];
  }

  // A word that may begin a line.
  std::string_view plainWord() {
    static constexpr std::array<std::string_view, 24> kWords = {
        "the",
        "a",
        "paragraph",
        "of",
        "text",
        "with",
        "words",
        "and",
        "lines",
        "width",
        "fill",
        "is",
        "café",
        "naïve",
        "über",
        "Ærø",
        "привет",
        "мир",
        "слово",
        ".gitignore",
        "...and",
        ".NET",
        "extraordinarily",
        "x"};
    return pick(kWords);
  }

  // A word that may stand inside a sentence: any plain word, one that
  // would read as something else at the start of a line, a sentence's end
  // or a run of East Asian characters.
  std::string_view word(bool afterWide) {
    static constexpr std::array<std::string_view, 18> kOdd = {
        "-", "*",  ">",  "#", "```", "2019.", "1.", "a)",  "(iv)",
        "|", "//", "--", "+", "~~~", "=====", ">>", "12)", ";"};
    static constexpr std::array<std::string_view, 7> kEnds = {
        "end.", "done!", "why?", "(so.)", "\"quoted.\"", "etc.", "too."};
    static constexpr std::array<std::string_view, 4> kWide = {
        "中文字符", "日本語の文", "한국어", "漢字"};
    const size_t kind = below(100);
    // Two runs of wide characters never meet: a break between them would
    // join them without a blank on the second run.
    if (kind < 8 && !afterWide) return pick(kWide);
    if (kind < 22) return pick(kOdd);
    if (kind < 32) return pick(kEnds);
    return plainWord();
  }

  // The words of a paragraph, each with the blanks before it: one, or two
  // after a sentence's end.
  std::vector<std::pair<std::string, std::string>> sentence() {
    std::vector<std::pair<std::string, std::string>> words;
    const size_t count = 1 + below(40);
    bool wide = false;
    std::string joint;
    for (size_t i = 0; i < count; ++i) {
      const std::string w(i == 0 ? plainWord() : word(wide));
      wide = static_cast<unsigned char>(w[0]) >= 0xE0;
      words.emplace_back(joint, w);
      joint = endsSentence(w) ? "  " : " ";
    }
    return words;
  }

  // A paragraph's lines: `first` in front of the first, `rest` in front of
  // the others. A line never begins with a word that would make it
  // something else.
  void paragraph(std::string_view first, std::string_view rest) {
    std::string line;
    size_t onLine = 0;
    const size_t perLine = 1 + below(12);
    for (const auto& [joint, w] : sentence()) {
      if (onLine >= perLine && mayContinueWith(w)) {
        endLine(&line);
        onLine = 0;
      }
      if (onLine == 0) {
        line.assign(lines_ == 0 ? first : rest);
        ++lines_;
      } else {
        line += joint;
      }
      line += w;
      ++onLine;
    }
    endLine(&line);
    lines_ = 0;
  }

  void endLine(std::string* line) {
    doc_ += *line;
    doc_ += '\n';
    line->clear();
  }

  void blankLines() {
    static constexpr std::array<std::string_view, 5> kBlank = {"", "", " \t",
                                                               "\t", "   "};
    for (size_t n = 1 + below(2); n > 0; --n) {
      doc_ += pick(kBlank);
      doc_ += '\n';
    }
  }

  void piece() {
    switch (below(12)) {
      case 0:
        paragraph("", "");
        break;
      case 1:
        paragraph("   ", "");
        break;
      case 2:
        paragraph("\t", "\t");
        break;
      case 3:
        quotes();
        break;
      case 4:
        comments();
        break;
      case 5:
        list();
        break;
      case 6:
        fence();
        break;
      case 7:
        headingAndCode();
        break;
      case 8:
        doc_ += "| a | b |\n|---|---|\n| one  | two |\n";
        break;
      case 9:
        doc_ += chance(50) ? "-----\n" : "=====\n";
        break;
      case 10:
        blockComment();
        break;
      default:
        paragraph("  ", "  ");
        break;
    }
  }

  // Quoted paragraphs, nested, each under a key other than the one before
  // or after a quoted empty line.
  void quotes() {
    static constexpr std::array<std::string_view, 5> kKeys = {
        "> ", "> > ", ">> ", "> > > ", ">>> "};
    std::string_view last;
    for (size_t n = 1 + below(4); n > 0; --n) {
      std::string_view key = pick(kKeys);
      if (key == last) doc_ += chance(50) ? ">\n" : "> \n";
      paragraph(key, key);
      last = key;
    }
  }

  void comments() {
    static constexpr std::array<std::string_view, 3> kKeys = {"# ", "// ",
                                                              "/// "};
    const std::string_view key = pick(kKeys);
    const std::string bare(key.substr(0, key.size() - 1));
    for (size_t n = 1 + below(3); n > 0; --n) {
      paragraph(key, key);
      if (n > 1) doc_ += bare + "\n";
    }
  }

  void list() {
    static constexpr std::array<std::string_view, 5> kItems = {
        "- ", "* ", "1. ", "a) ", "12) "};
    for (size_t n = 1 + below(4); n > 0; --n) {
      const bool nested = chance(25);
      const std::string_view item = pick(kItems);
      std::string first = nested ? "  " : "";
      first += item;
      paragraph(first, std::string(first.size(), ' '));
    }
  }

  void fence() {
    const std::string_view open = chance(50) ? "```" : "~~~~";
    doc_ += open;
    doc_ += chance(50) ? "cpp\n" : "\n";
    static constexpr std::array<std::string_view, 8> kCode = {
        "int main() {  return 0;   }  ",
        "",
        "  \t  x   =   y;",
        "> not a quote   here",
        "- not   an item",
        "# not a heading that goes on and on well past every width we try "
        "here and then some more",
        "    deeply    indented",
        "\t\ttabs\tinside"};
    for (size_t n = below(6); n > 0; --n) {
      doc_ += pick(kCode);
      doc_ += '\n';
    }
    doc_ += open;
    doc_ += '\n';
  }

  // A heading, maybe a paragraph and, now that the document is Markdown, an
  // indented code block after a blank line.
  void headingAndCode() {
    doc_ += chance(50) ? "# " : "## ";
    doc_ += plainWord();
    doc_ += "\n\n";
    if (chance(50)) {
      paragraph("", "");
      doc_ += "\n";
    }
    static constexpr std::array<std::string_view, 5> kCode = {
        "    $ make", "    $ make   install", "\tcode  with\tgaps",
        "        deeper   still", "    x"};
    doc_ += pick(kCode);
    doc_ += '\n';
    for (size_t n = below(4); n > 0; --n) {
      doc_ += chance(20) ? std::string_view() : pick(kCode);
      doc_ += '\n';
    }
  }

  void blockComment() {
    doc_ += "/*\n";
    for (size_t n = 1 + below(2); n > 0; --n) {
      paragraph(" * ", " * ");
      if (n > 1) doc_ += " *\n";
    }
    doc_ += " */\n";
  }

  std::mt19937 random_;
  std::string doc_;
  size_t lines_ = 0;
};

TEST(HostLayoutPropertyTest, RandomDocumentsKeepTheirTextWidthAndShape) {
  DocumentMaker maker(kSeed);
  for (int index = 0; index < kDocuments; ++index) {
    const std::string doc = maker.document();
    const std::string text = test::textWithoutKeys(doc, true);
    for (FillMethod fill : {FillMethod::Greedy, FillMethod::Optimal}) {
      for (int width : kWidths) {
        EngineSettings settings = test::hostSettings(width);
        settings.host.fill = fill;
        const std::string out = test::runLayout(doc, settings).output;
        const std::string where =
            "seed " + std::to_string(kSeed) + " document " +
            std::to_string(index) + " width " + std::to_string(width) +
            (fill == FillMethod::Greedy ? " greedy" : " optimal") +
            "\ninput:\n" + doc;
        const std::string outText = test::textWithoutKeys(out, true);
        ASSERT_EQ(outText, text)
            << where << "output:\n"
            << out << "text: " << test::firstDifference(text, outText);
        const auto wide = test::overWideLine(doc, out, width, true);
        ASSERT_FALSE(wide) << where << "output:\n"
                           << out << "too wide: |" << *wide << "|";
        const std::string again = test::runLayout(out, settings).output;
        ASSERT_EQ(again, out) << where << "first run:\n"
                              << out << test::firstDifference(out, again);
      }
    }
  }
}

}  // namespace
}  // namespace lf
