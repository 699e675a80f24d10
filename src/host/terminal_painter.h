#pragma once

#include <array>

namespace lf {

class CursesLibrary;
class Screen;

/// Draws the screen model on the curses screen: centred, framed in the
/// border colour, in the PC colours (bright foregrounds through bold where
/// the terminal has only 8 colours), with the code page 437 glyphs in
/// Unicode or their ASCII stand-ins. Needs curses started with colours.
class TerminalPainter {
 public:
  /// The fewest terminal rows the screen is shown in.
  static constexpr int kMinRows = 24;

  /// Draws through `curses`, started; with `unicode`, glyphs are shown as
  /// Unicode characters.
  TerminalPainter(const CursesLibrary* curses, bool unicode);

  /// Brings the terminal up to date with `screen`. A terminal smaller than
  /// the screen's width by `kMinRows` rows shows a one-line request to enlarge
  /// it instead.
  void paint(const Screen& screen);
  /// The next paint draws every cell of the terminal again, frame included
  /// (after a resize, or when the terminal may have been changed by
  /// others).
  void invalidate();

 private:
  int colourPair(int foreground, int background);
  void paintFrame(int border);
  int lines() const;
  int columns() const;

  const CursesLibrary* curses_;
  std::array<wchar_t, 256> glyphs_{};
  bool sixteenColours_ = false;
  std::array<std::array<int, 16>, 16> pairs_{};  // -1: not allocated yet
  bool framed_ = false;
  int frameBorder_ = -1;
};

}  // namespace lf
