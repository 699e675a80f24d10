// Renders the program's screen model as SVG pictures for the README: the
// main form as the first job opens it, and the screen after a finished job.
// The program runs on the fake console, so the pictures are what the code
// draws.
//
//   screen_picture OUTPUT_FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/fake_console.h"
#include "console/screen.h"
#include "frontend/driver.h"

namespace lf {
namespace {

constexpr int kCellWidth = 16;
constexpr int kCellHeight = 24;
constexpr int kFrame = 16;

constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
    "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
    "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

std::string xmlChar(char32_t ch) {
  switch (ch) {
    case U'&':
      return "&amp;";
    case U'<':
      return "&lt;";
    case U'>':
      return "&gt;";
    default:
      break;
  }
  std::string utf8;
  if (ch < 0x80) {
    utf8 += static_cast<char>(ch);
  } else if (ch < 0x800) {
    utf8 += static_cast<char>(0xc0 | (ch >> 6));
    utf8 += static_cast<char>(0x80 | (ch & 0x3f));
  } else {
    utf8 += static_cast<char>(0xe0 | (ch >> 12));
    utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3f));
    utf8 += static_cast<char>(0x80 | (ch & 0x3f));
  }
  return utf8;
}

std::string renderSvg(const Screen& screen) {
  const int width = screen.width() * kCellWidth + 2 * kFrame;
  const int height = Screen::kRows * kCellHeight + 2 * kFrame;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"" +
         std::string(kPalette[screen.border()]) + "\"/>\n";
  for (int row = 1; row <= Screen::kRows; ++row) {
    const int y = kFrame + (row - 1) * kCellHeight;
    for (int column = 1; column <= screen.width();) {
      const int background = screen.cell(row, column).background;
      int end = column;
      while (end <= screen.width() &&
             screen.cell(row, end).background == background) {
        ++end;
      }
      svg += "<rect x=\"" + std::to_string(kFrame + (column - 1) * kCellWidth) +
             "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string((end - column) * kCellWidth) + "\" height=\"" +
             std::to_string(kCellHeight) + "\" fill=\"" + kPalette[background] +
             "\"/>\n";
      column = end;
    }
  }
  svg +=
      "<g font-family=\"DejaVu Sans Mono, monospace\" font-size=\"20\" "
      "text-anchor=\"middle\">\n";
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= screen.width(); ++column) {
      const Cell& cell = screen.cell(row, column);
      char32_t glyph = cp437ToUnicode(cell.code);
      if (glyph == U' ') continue;
      svg +=
          "<text x=\"" +
          std::to_string(kFrame + (column - 1) * kCellWidth + kCellWidth / 2) +
          "\" y=\"" + std::to_string(kFrame + row * kCellHeight - 6) +
          "\" fill=\"" + kPalette[cell.foreground] + "\">" + xmlChar(glyph) +
          "</text>\n";
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

/// Runs the program on a fake console until it waits for a key that the
/// script does not hold, and returns the screen as SVG.
std::string pictureOf(FakeConsole* fake) {
  Driver driver(&fake->console);
  try {
    driver.run();
  } catch (const ScriptExhausted&) {
  }
  return renderSvg(fake->screen);
}

void typeAnswers(FakeConsole* fake) {
  fake->keys.typeText(" ");
  for (const char* answer :
       {"C:\\DOCS\\NOTES.TXT", "C:\\DOCS\\NOTES.OUT", "60", "N"}) {
    fake->keys.typeText(std::string(answer) + "\r");
  }
}

void writeNotes(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "DOCS");
  std::ofstream notes(folder / "DOCS" / "NOTES.TXT", std::ios::binary);
  for (int paragraph = 0; paragraph < 40; ++paragraph) {
    notes << ".pa\r\nA short paragraph of sample text, trimmed and joined\r\n"
             "to lines of the margin width.\r\n\r\n";
  }
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace
}  // namespace lf

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: screen_picture OUTPUT_FOLDER\n", stderr);
    return 64;
  }
  const std::filesystem::path folder = argv[1];

  lf::FakeConsole form;
  form.keys.typeText(" ");
  const std::string formPicture = lf::pictureOf(&form);

  lf::FakeConsole finished;
  lf::writeNotes(finished.directory);
  lf::typeAnswers(&finished);
  const std::string finishedPicture = lf::pictureOf(&finished);

  if (!lf::writeFile(folder / "main-form.svg", formPicture) ||
      !lf::writeFile(folder / "finished-job.svg", finishedPicture)) {
    std::cerr << "screen_picture: cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
