#include "host/terminal_painter.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "host/curses_library.h"
// A curses macro that would hide Screen::border; this file draws no curses
// borders.
#undef border

namespace lf {

namespace {

// `text` in lines of at most `columns` characters, cut after blanks where a
// line has one; a narrow terminal still shows the whole request.
std::vector<std::string> wrapped(const std::string& text, int columns) {
  std::vector<std::string> lines;
  size_t width = static_cast<size_t>(std::max(columns, 1));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.size(), start + width);
    if (end < text.size()) {
      size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > start) end = blank + 1;
    }
    size_t shown = end;
    while (shown > start && text[shown - 1] == ' ') --shown;
    lines.push_back(text.substr(start, shown - start));
    start = end;
  }
  return lines;
}

// PC colour 0 to 7 to the terminal's colour index (ANSI order).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ansiOf(int pcColour, bool sixteen) {
  int index = kPcToAnsi[pcColour % 8];
  return sixteen && pcColour >= 8 ? index + 8 : index;
}

// Writes `glyph` at `row`, `column` of the terminal (from 0).
void put(const CursesLibrary& curses, int row, int column,
         const cchar_t& glyph) {
  WINDOW* window = *curses.stdScr;
  if (curses.wMove(window, row, column) != ERR) {
    curses.wAddWch(window, &glyph);
  }
}

}  // namespace

TerminalPainter::TerminalPainter(const CursesLibrary* curses, bool unicode)
    : curses_(curses) {
  for (int code = 0; code < 256; ++code) {
    auto ch = static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(code)));
    // A glyph the terminal would not show in exactly one cell takes its
    // stand-in, so that the columns stay in place.
    if (!unicode || wcwidth(ch) != 1) {
      ch = static_cast<wchar_t>(cp437ToAscii(static_cast<uint8_t>(code)));
    }
    glyphs_[static_cast<size_t>(code)] = ch;
  }
  sixteenColours_ = *curses_->colors >= 16;
  for (auto& row : pairs_) row.fill(-1);
}

void TerminalPainter::invalidate() {
  framed_ = false;
  curses_->clearOk(*curses_->curScr, TRUE);
}

int TerminalPainter::colourPair(int foreground, int background) {
  int& pair =
      pairs_[static_cast<size_t>(foreground)][static_cast<size_t>(background)];
  if (pair < 0) pair = std::max(0, curses_->allocPair(foreground, background));
  return pair;
}

void TerminalPainter::paintFrame(int border) {
  int pair = colourPair(0, ansiOf(border, sixteenColours_));
  cchar_t blank;
  wchar_t text[2] = {L' ', 0};
  curses_->setCchar(&blank, text, A_NORMAL, 0, &pair);
  for (int row = 0; row < lines(); ++row) {
    for (int column = 0; column < columns(); ++column) {
      put(*curses_, row, column, blank);
    }
  }
  framed_ = true;
  frameBorder_ = border;
}

void TerminalPainter::paint(const Screen& screen) {
  const int lines = this->lines();
  const int columns = this->columns();
  int width = screen.width();
  if (lines < kMinRows || columns < width) {
    std::string request = "Please enlarge the terminal to at least " +
                          std::to_string(width) + " x " +
                          std::to_string(kMinRows);
    WINDOW* window = *curses_->stdScr;
    curses_->wAttrSet(window, A_NORMAL);
    curses_->wErase(window);
    int row = 0;
    for (const std::string& line : wrapped(request, columns)) {
      if (row == lines) break;
      if (curses_->wMove(window, row++, 0) != ERR) {
        curses_->wAddNStr(window, line.c_str(), columns);
      }
    }
    curses_->wRefresh(window);
    // The next paint draws every cell again, over the request.
    framed_ = false;
    return;
  }
  if (!framed_ || frameBorder_ != screen.border()) paintFrame(screen.border());

  int shown = std::min(lines, Screen::kRows);
  int top = (lines - shown) / 2;
  int left = (columns - width) / 2;
  for (int row = 1; row <= shown; ++row) {
    for (int column = 1; column <= width; ++column) {
      const Cell& cell = screen.cell(row, column);
      attr_t attributes = A_NORMAL;
      if (cell.blink) attributes |= A_BLINK;
      if (!sixteenColours_ && cell.foreground >= 8) attributes |= A_BOLD;
      int pair = colourPair(ansiOf(cell.foreground, sixteenColours_),
                            ansiOf(cell.background, false));
      wchar_t text[2] = {glyphs_[cell.code], 0};
      cchar_t glyph;
      curses_->setCchar(&glyph, text, attributes, 0, &pair);
      put(*curses_, top + row - 1, left + column - 1, glyph);
    }
  }
  curses_->wRefresh(*curses_->stdScr);
}

int TerminalPainter::lines() const { return *curses_->screenLines; }

int TerminalPainter::columns() const { return *curses_->screenCols; }

}  // namespace lf
