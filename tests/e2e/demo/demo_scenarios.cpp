/*
 * Draws fixed test pictures by calling the Screen's own operations, so wrapping and scrolling come
 * from the screen itself. A name selects a branch, which sets its colours, clears the screen and
 * prints at chosen positions. The cases that test scrolling first label the rows, so a shifted
 * "R05" shows how far the picture moved.
 */
#include "demo_scenarios.h"

#include <string>

#include "console/screen.h"

namespace lf::e2e {

namespace {

// Every row labelled with its number, so that a scroll shows.
void labelRows(Screen* screen) {
  screen->setColours(14, 1, 3);
  screen->clearScreen();
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen->moveTo(row, 1);
    screen->printText((row < 10 ? "R0" : "R") + std::to_string(row));
  }
}

void printAt(Screen* screen, int row, int column, std::string_view text) {
  screen->moveTo(row, column);
  screen->printText(text);
}

// `count` x's from column 1 of `row`, a line end, and a "*" where the
// position then is.
void runAndMark(Screen* screen, int row, int count) {
  // A count of 40 fills the row exactly, while 39 leaves its last cell free.
  screen->moveTo(row, 1);
  screen->setColours(15, 4, 3);
  screen->printText(std::string(static_cast<size_t>(count), 'x'));
  screen->endLine();
  screen->printText("*");
}

}  // namespace

// Skips ten codes, leaving 246: on 40 columns that is six full rows and six cells. Code 0 is kept
// and comes first, so the result must travel with its length, never as a C string.
std::string glyphCodes() {
  std::string codes;
  for (int code = 0; code < 256; ++code) {
    bool control =
        code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
    if (!control) codes.push_back(static_cast<char>(code));
  }
  return codes;
}

bool drawScenario(std::string_view name, Screen* screen) {
  screen->setScreenWidth(40);
  if (name == "fit-at-22") {
    labelRows(screen);
    runAndMark(screen, 22, 40);
  } else if (name == "scroll-at-23") {
    labelRows(screen);
    runAndMark(screen, 23, 40);
  } else if (name == "39-at-23") {
    labelRows(screen);
    runAndMark(screen, 23, 39);
  } else if (name == "endline-at-24") {
    labelRows(screen);
    screen->moveTo(24, 1);
    screen->endLine();
    screen->printText("*");
  } else if (name == "wrap-item") {
    labelRows(screen);
    // From column 30 only 11 cells remain, too few for these 15 characters; the 45 below exceed
    // even a whole row.
    printAt(screen, 5, 30, "ABCDEFGHIJKLMNO");
    printAt(screen, 10, 30, std::string(45, 'w'));
  } else if (name == "bottom-right") {
    // The scroll held back after the last cell is cancelled by the move.
    labelRows(screen);
    screen->moveTo(24, 1);
    screen->printText(std::string(40, 'x'));
    printAt(screen, 1, 40, "*");
  } else if (name == "frame") {
    screen->setColours(15, 1, 4);
    screen->clearScreen();
    printAt(screen, 1, 1, "TOP LEFT");
    printAt(screen, 1, 31, "TOP RIGHT");
    screen->setColours(30, 1, 4);
    printAt(screen, 12, 15, "BLINKING");
    screen->setColours(14, 2, 4);
    printAt(screen, 13, 15, std::string(10, static_cast<char>(205)));
    screen->setColours(7, 0, 4);
    printAt(screen, 24, 1, "ROW 24");
    printAt(screen, 25, 1, "ROW 25");
  } else if (name == "glyphs") {
    screen->setColours(7, 0, 0);
    screen->clearScreen();
    printAt(screen, 1, 1, glyphCodes());
  } else {
    // Nothing is drawn for an unknown name, but the width has already been set to 40.
    return false;
  }
  return true;
}

}  // namespace lf::e2e
