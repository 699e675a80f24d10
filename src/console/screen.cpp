/*
 * Keeps the text screen as a grid of cells and tells the display when something visible has
 * changed. Printed text is stored straight into the row when it ends short of the last column;
 * otherwise, or from its first control code on, it goes character by character through putChar.
 * Both paths share the position, the current colours and the held-back scroll: filling the last
 * cell of row 24 does not scroll yet, but leaves that to the next glyph or line end, and moveTo or
 * clearScreen cancels it.
 */
#include "console/screen.h"

#include <algorithm>
#include <charconv>

#include "console/display.h"
#include "console/late_text.h"
#include "console/run_failure.h"
#include "console/tones.h"

namespace lf {

namespace {

constexpr int kWindowBottom = 24;
constexpr int kBellFrequency = 800;
constexpr double kBellTicks = 4.5;

// Codes 7, 9 to 13 and 28 to 31 act instead of showing a glyph.
constexpr uint32_t kControlCodes = (1u << 7) | (0x1fu << 9) | (0xfu << 28);

bool isControl(uint8_t code) {
  // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
  return code < 32 && ((kControlCodes >> code) & 1u) != 0;
}

}  // namespace

std::string formatNumber(int64_t number) {
  // Built in one piece: the job prints two counts for every line.
  char text[24];
  char* end = text;
  // to_chars writes the minus sign itself, so only the blank for a positive number or zero is
  // added here: 42 becomes " 42 " and -5 becomes "-5 ".
  if (number >= 0) *end++ = ' ';
  end = std::to_chars(end, text + sizeof text - 1, number).ptr;
  *end++ = ' ';
  return std::string(text, end);
}

std::string repeatChar(int count, int code) {
  if (count < 0 || count > 32767 || code < 0 || code > 255) {
    throw RunFailure(FailureKind::ArgumentOutOfRange, "repeatChar");
  }
  return std::string(static_cast<size_t>(count), static_cast<char>(code));
}

Screen::Screen(Display* display, Tones* tones)
    : display_(display),
      tones_(tones),
      cells_(static_cast<size_t>(kRows * kStoredColumns)) {}

void Screen::setScreenWidth(int columns) {
  if (columns == width_) return;
  if ((columns != 40 && columns != 80) || !display_->hasTextMode(columns)) {
    throw RunFailure(FailureKind::ArgumentOutOfRange, "setScreenWidth");
  }
  width_ = columns;
  // The colours must be reset before clearScreen, which fills the cells with whatever is current.
  foreground_ = 7;
  blink_ = false;
  background_ = 0;
  border_ = 0;
  clearScreen();
}

void Screen::setColours(int foreground, int background, int border) {
  if (foreground < 0 || foreground > 31)
    throw RunFailure(FailureKind::ArgumentOutOfRange, "setColours");
  // The foreground is stored before the other two are checked, so a bad background or border fails
  // with the new foreground in force. 30 is stored as 14 with blinking.
  foreground_ = static_cast<uint8_t>(foreground % 16);
  blink_ = foreground >= 16;
  if (background < 0 || background > 15 || border < 0 || border > 15) {
    throw RunFailure(FailureKind::ArgumentOutOfRange, "setColours");
  }
  background_ = static_cast<uint8_t>(background % 8);
  if (border != border_) {
    border_ = border;
    changed();
  }
}

void Screen::clearScreen() {
  std::fill(cells_.begin(), cells_.end(), currentColours());
  row_ = 1;
  column_ = 1;
  scrollHeld_ = false;
  changed();
}

void Screen::moveTo(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > width_) {
    throw RunFailure(FailureKind::ArgumentOutOfRange, "moveTo");
  }
  row_ = row;
  column_ = column;
  scrollHeld_ = false;
}

void Screen::printText(std::string_view text) {
  if (text.empty()) return;
  int length = static_cast<int>(text.size());
  // With a held-back scroll the next character starts a new row anyway.
  int column = scrollHeld_ ? 1 : column_;
  // In 40 columns, 11 characters from column 30 end at column 40 and stay, while 15 would end at
  // 44 and start on the next row.
  if (column + length - 1 > width_ && length <= width_) newLine();
  size_t done = 0;
  // The comparison is strict because an item that fills the last column must wrap or hold a
  // scroll, which is putChar's work.
  if (!scrollHeld_ && column_ + length - 1 < width_) {
    // The item ends inside the row: its glyphs are stored directly, up to
    // the first control code.
    const Cell colours = currentColours();
    Cell* target = &cells_[cellIndex(row_, column_)];
    for (; done < text.size(); ++done) {
      auto code = static_cast<uint8_t>(text[done]);
      if (isControl(code)) break;
      target[done] = colours;
      target[done].code = code;
    }
    column_ += static_cast<int>(done);
  }
  for (; done < text.size(); ++done) putChar(static_cast<uint8_t>(text[done]));
  changed();
}

void Screen::printNumber(int64_t number) { printText(formatNumber(number)); }

void Screen::endLine() {
  // Without a scroll only the position moves, and the display does not
  // show it.
  if (newLine()) changed();
}

void Screen::printAt(int row, int column, std::string_view text) {
  moveTo(row, column);
  printText(text);
  endLine();
}

void Screen::tellLateText(LateText* late) {
  if (display_->pacesFrames()) {
    // Pointer and flag are set before the display is told, so that a writeLateText made in answer
    // finds them.
    late_ = late;
    lateTextTold_ = true;
    changed();
  } else {
    late->writeLate();
  }
}

void Screen::writeLateText() const {
  // Cleared before the write, so that a change reported while the text is being written is told to
  // the display again.
  lateTextTold_ = false;
  if (late_ != nullptr) late_->writeLate();
}

void Screen::endLateText() {
  writeLateText();
  late_ = nullptr;
}

std::string Screen::rowText(int row) const {
  std::string text(static_cast<size_t>(width_), ' ');
  for (int column = 1; column <= width_; ++column) {
    text[static_cast<size_t>(column - 1)] =
        static_cast<char>(cell(row, column).code);
  }
  return text;
}

void Screen::changed() { display_->screenChanged(*this); }

bool Screen::newLine() {
  column_ = 1;
  if (!scrollHeld_ && row_ < kWindowBottom) {
    ++row_;
    return false;
  }
  scrollHeld_ = false;
  auto rowStart = [this](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 1));
  };
  // Rows 2 to 24 move up by one and row 25 stays. A forward copy suits the overlap, as the target
  // starts before the source.
  std::copy(rowStart(2), rowStart(kWindowBottom + 1), rowStart(1));
  std::fill(rowStart(kWindowBottom), rowStart(kWindowBottom + 1),
            currentColours());
  row_ = kWindowBottom;
  return true;
}

void Screen::putChar(uint8_t code) {
  switch (code) {
    case 7:
      tones_->playTone(kBellFrequency, kBellTicks);
      return;
    case 9:
      // At least one blank is written, so a tab at column 9 goes on to 17. A wrap ends the loop at
      // column 1; the held scroll must end it too, or the blanks would go on into a newly scrolled
      // row.
      do {
        putChar(' ');
      } while ((column_ - 1) % 8 != 0 && !scrollHeld_);
      return;
    case 10:
    case 13:
      newLine();
      return;
    case 11:
      moveTo(1, 1);
      return;
    case 12:
      clearScreen();
      return;
    case 28:
    case 29:
    case 30:
    case 31:
      moveCursor(code);
      return;
    default:
      break;
  }
  if (scrollHeld_) newLine();
  Cell& target = cells_[cellIndex(row_, column_)];
  target = currentColours();
  target.code = code;
  if (column_ < width_) {
    ++column_;
  } else if (row_ == kWindowBottom) {
    // The column stays at the width while the scroll is held. From row 25 the branch below scrolls
    // at once and continues on row 24.
    scrollHeld_ = true;
  } else {
    newLine();
  }
}

void Screen::moveCursor(uint8_t code) {
  if (scrollHeld_) newLine();
  switch (code) {
    case 28:
      if (column_ < width_) {
        ++column_;
      } else if (row_ < kWindowBottom) {
        ++row_;
        column_ = 1;
      }
      break;
    case 29:
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = width_;
      }
      break;
    case 30:
      if (row_ > 1) --row_;
      break;
    default:
      if (row_ < kWindowBottom) ++row_;
      break;
  }
}

}  // namespace lf
