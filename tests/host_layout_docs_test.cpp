// The host layout over the Markdown and README files that this host's
// packages install under /usr/share/doc, at width 72: every word stays,
// fenced blocks and the indented code after a heading stay byte for byte,
// every blank line stays, and a second run gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "reformat/line_shape.h"
#include "support/host_layout_run.h"
#include "support/layout_checks.h"
#include "support/test_support.h"

namespace lf {
namespace {

constexpr size_t kMostFiles = 400;
constexpr uintmax_t kLargestFile = 256 * 1024;
constexpr int kWidth = 72;

bool isDocName(const std::string& name) {
  if (name.ends_with(".gz") || name.ends_with(".html")) return false;
  return name.ends_with(".md") || name.starts_with("README");
}

// The files, in name order so that every run takes the same ones.
std::vector<std::filesystem::path> docFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator it(
      "/usr/share/doc", fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (isDocName(it->path().filename()) && it->is_regular_file(error) &&
        it->file_size(error) <= kLargestFile) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  if (files.size() > kMostFiles) files.resize(kMostFiles);
  return files;
}

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool isHeading(std::string_view line) {
  const size_t hashes = line.find_first_not_of('#');
  return hashes >= 1 && hashes <= 6 && hashes < line.size() &&
         line[hashes] == ' ' && !isBlankLine(line.substr(hashes));
}

// Where a fence opened by `open` is closed by `line`.
bool closes(const LineShape& open, std::string_view line) {
  const std::string_view rest =
      line.substr(line.find_first_not_of(" \t") == std::string_view::npos
                      ? line.size()
                      : line.find_first_not_of(" \t"));
  const size_t run =
      std::min(rest.find_first_not_of(open.fenceChar), rest.size());
  return run >= open.fenceLength && isBlankLine(rest.substr(run));
}

// Whether the fence line `at` of `lines` is tildes right under a line of
// text, which underline it rather than open a block.
bool underlines(const LineShape& fence,
                const std::vector<std::string_view>& lines, size_t at) {
  return fence.fenceChar == '~' && at > 0 &&
         shapeOf(lines[at - 1], {}).kind == LineKind::Text;
}

// What a document holds that the layout leaves alone: its fenced blocks,
// fences included, and its indented code blocks right after a heading,
// each as the lines it is made of; and its blank lines outside fences.
struct LeftAlone {
  std::vector<std::string> blocks;
  size_t blankLines = 0;
};

LeftAlone leftAlone(std::string_view doc) {
  LeftAlone found;
  const std::vector<std::string_view> lines = test::linesOf(doc);
  std::string_view lastText;
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::string_view line = lines[at];
    const LineShape shape = shapeOf(line, {});
    if (shape.kind == LineKind::Fence && !underlines(shape, lines, at)) {
      std::string block(line);
      block += '\n';
      while (++at < lines.size()) {
        block.append(lines[at]).push_back('\n');
        if (closes(shape, lines[at])) break;
      }
      found.blocks.push_back(block);
      lastText = {};
      continue;
    }
    if (isBlankLine(line)) {
      ++found.blankLines;
      continue;
    }
    const bool afterHeading =
        isHeading(lastText) && at > 0 && isBlankLine(lines[at - 1]);
    if (afterHeading && shape.key.empty() && shape.indentColumns >= 4) {
      std::string block;
      size_t end = at;
      while (end < lines.size() &&
             (isBlankLine(lines[end]) ||
              blankColumns(
                  lines[end].substr(0, lines[end].find_first_not_of(" \t")),
                  0) >= 4)) {
        ++end;
      }
      // The blank lines that end the block are the paragraph's end.
      while (end > at && isBlankLine(lines[end - 1])) --end;
      for (size_t i = at; i < end; ++i) block.append(lines[i]).push_back('\n');
      found.blocks.push_back(block);
    }
    lastText = line;
  }
  return found;
}

// Whether `text`, a line's text, has a run of two or more blanks, or a
// tab, that does not follow a sentence's end: a second run may cut there
// elsewhere.
bool hasInnerRun(std::string_view text) {
  for (size_t at = text.find_first_of(" \t"); at != std::string_view::npos;
       at = text.find_first_of(" \t", at + 1)) {
    const size_t end = std::min(text.find_first_not_of(" \t", at), text.size());
    const std::string_view run = text.substr(at, end - at);
    const std::string_view before = text.substr(0, at);
    const size_t word = before.find_last_of(" \t");
    if (run.find('\t') != std::string_view::npos ||
        (run.size() >= 2 && !endsSentence(word == std::string_view::npos
                                              ? before
                                              : before.substr(word + 1)))) {
      return true;
    }
    at = end - 1;
  }
  return false;
}

// Whether `doc` holds what the manual names as the host layout's limits of
// a second run: a run of blanks inside a line's text that does not follow a
// sentence's end, or a paragraph that a line directly after it at its
// first line's indentation or less under the same key does not join (the
// paragraph may come out as one line, which that line then joins).
bool hasKnownLimit(std::string_view doc) {
  bool inFence = false;
  LineShape fence;
  bool open = false;
  std::string_view key;
  size_t first = 0;
  size_t rest = 0;
  size_t lines = 0;
  const std::vector<std::string_view> docLines = test::linesOf(doc);
  for (size_t at = 0; at < docLines.size(); ++at) {
    const std::string_view line = docLines[at];
    if (inFence) {
      inFence = !closes(fence, line);
      continue;
    }
    const LineShape shape = shapeOf(line, {});
    if (shape.kind == LineKind::Fence && !underlines(shape, docLines, at)) {
      inFence = true;
      fence = shape;
    }
    if (shape.kind != LineKind::Text) {
      open = false;
      continue;
    }
    if (hasInnerRun(shape.text)) return true;
    const bool joins = open && shape.key == key && shape.item.empty() &&
                       (lines == 1 ? shape.indentColumns <= first
                                   : shape.indentColumns == rest);
    if (joins) {
      if (++lines == 2) rest = shape.indentColumns;
      continue;
    }
    if (open && shape.key == key && shape.item.empty() && lines >= 2 &&
        shape.indentColumns <= first) {
      return true;
    }
    open = true;
    key = shape.key;
    lines = 1;
    first = shape.indentColumns + shape.item.size();
    rest = first;
  }
  return false;
}

TEST(HostLayoutDocsTest, ReadmesKeepWordsBlocksAndBlankLines) {
  const std::vector<std::filesystem::path> files = docFiles();
  if (files.empty())
    GTEST_SKIP() << "no Markdown or README under /usr/share/doc";
  FormatChoice format;
  format.lineEnds = LineEnds::Unix;
  format.encoding = Encoding::Utf8;
  const EngineSettings settings = test::hostSettings(kWidth);
  size_t checked = 0;
  size_t secondRuns = 0;
  for (const std::filesystem::path& file : files) {
    const std::string doc = test::readFile(file);
    // Carriage returns would be another format's line ends.
    if (doc.find('\r') != std::string::npos) continue;
    ++checked;
    SCOPED_TRACE(file.string());
    const std::string out = test::runLayout(doc, settings, format).output;
    const std::string text = test::textWithoutKeys(doc, true);
    const std::string outText = test::textWithoutKeys(out, true);
    EXPECT_TRUE(outText == text) << test::firstDifference(text, outText);
    const LeftAlone in = leftAlone(doc);
    const LeftAlone written = leftAlone(out);
    EXPECT_EQ(written.blankLines, in.blankLines);
    for (const std::string& block : in.blocks) {
      EXPECT_TRUE(out.starts_with(block) ||
                  out.find("\n" + block) != std::string::npos)
          << "not kept:\n"
          << block;
    }
    if (hasKnownLimit(doc)) continue;
    ++secondRuns;
    const std::string again = test::runLayout(out, settings, format).output;
    EXPECT_TRUE(again == out) << test::firstDifference(out, again);
  }
  EXPECT_GT(checked, 0u);
  EXPECT_GT(secondRuns, 0u);
  std::printf("%zu files, %zu run a second time\n", checked, secondRuns);
}

}  // namespace
}  // namespace lf
