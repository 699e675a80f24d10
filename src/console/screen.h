#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lf {

class Display;
class LateText;
class Tones;

/// One character cell of the PC text screen.
struct Cell {
  uint8_t code = 32;
  uint8_t foreground = 7;  // 0..15
  bool blink = false;
  uint8_t background = 0;  // 0..7
  bool operator==(const Cell&) const = default;
};

/// A colour change as the program makes it: foreground, background and
/// border together.
struct Colours {
  int foreground;
  int background;
  int border;
};

/// The printed form of a number: a blank or "-" for the sign, the digits,
/// one blank.
std::string formatNumber(int64_t number);
/// `count` copies of the character `code`. Kind ArgumentOutOfRange when count
/// is outside 0 to 32767 or code above 255.
std::string repeatChar(int count, int code);

/// The PC text screen in memory: 25 rows of 40 or 80 columns, current
/// colours, border colour and current position, with the PC's rules for
/// printing, wrapping and scrolling. Rows and columns count from 1.
class Screen {
 public:
  static constexpr int kRows = 25;

  /// `display` is told of every change; `tones` sounds control code 7.
  /// The screen starts in 80 columns, 7 on 0, border 0, at row 1, column 1.
  Screen(Display* display, Tones* tones);

  /// Switches to 40 or 80 columns, clearing the screen and setting 7 on 0,
  /// border 0. Nothing when the width is already in force. Kind
  /// ArgumentOutOfRange for another width or a width the display cannot show.
  void setScreenWidth(int columns);
  /// Foreground 0 to 31 (16 and up blink), background 0 to 15 (taken
  /// modulo 8), border 0 to 15. Kind ArgumentOutOfRange out of range, checked
  /// in that order.
  void setColours(int foreground, int background, int border);
  void setColours(Colours colours) {
    setColours(colours.foreground, colours.background, colours.border);
  }
  /// Blanks all 25 rows in the current colours; position 1, 1.
  void clearScreen();
  /// Kind ArgumentOutOfRange for a row outside 1 to 25 or a column outside 1 to
  /// width.
  void moveTo(int row, int column);
  /// Writes `text` as one item: a new line first when it does not fit on the
  /// rest of the row and is not longer than the width; control codes act.
  void printText(std::string_view text);
  /// `printText(formatNumber(number))`.
  void printNumber(int64_t number);
  /// Column 1 of the next row, scrolling rows 1 to 24 from row 24 or 25.
  void endLine();
  /// One print statement of one item: `moveTo(row, column)`,
  /// `printText(text)`, `endLine()`, with their effects and failures, in
  /// one call.
  void printAt(int row, int column, std::string_view text);
  /// `late`'s text changed. For a display that paces its frames it becomes
  /// the screen's late text, until `endLateText`, and the display is told
  /// of the first change since the text was last written; any other
  /// display has it written at once.
  void lateTextChanged(LateText* late) {
    // A job changes its counts with every line, and the display, told once,
    // has them written before its next frame.
    if (late != late_ || !lateTextTold_) tellLateText(late);
  }
  /// Has the late text, if any, write its changes; a display that paces its
  /// frames calls this before it draws. Its writes are changes of the
  /// screen as any other.
  void writeLateText() const;
  /// Writes the late text, if any, and forgets it.
  void endLateText();

  int width() const { return width_; }
  int row() const { return row_; }
  int column() const { return column_; }
  int border() const { return border_; }
  /// The colours the next write uses.
  Cell currentColours() const {
    return Cell{32, foreground_, blink_, background_};
  }
  const Cell& cell(int row, int column) const {
    return cells_[cellIndex(row, column)];
  }
  /// The characters of one row, as codes.
  std::string rowText(int row) const;

 private:
  static constexpr int kStoredColumns = 80;

  static size_t cellIndex(int row, int column) {
    return static_cast<size_t>((row - 1) * kStoredColumns + (column - 1));
  }
  void changed();
  void tellLateText(LateText* late);
  /// True when it scrolled.
  bool newLine();
  void putChar(uint8_t code);
  /// Control codes 28 to 31: right, left, up, down within the window.
  void moveCursor(uint8_t code);

  Display* display_;
  Tones* tones_;
  int width_ = 80;
  int row_ = 1;
  int column_ = 1;
  uint8_t foreground_ = 7;
  bool blink_ = false;
  uint8_t background_ = 0;
  int border_ = 0;
  bool scrollHeld_ = false;
  LateText* late_ = nullptr;
  // The display has been told of a change of the late text and has not
  // had it written since.
  mutable bool lateTextTold_ = false;
  std::vector<Cell> cells_;  // kRows * kStoredColumns, row-major
};

}  // namespace lf
