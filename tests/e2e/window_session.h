#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/glyph_set.h"
#include "host/picture_layout.h"
#include "support/test_support.h"
#include "x_server.h"

namespace lf::e2e {

/// One cell of the window's picture as read back from its pixels.
struct ShownCell {
  int code = -1;  // -1: no glyph of the font fits
  uint32_t foreground = 0;
  uint32_t background = 0;
};

/// The window's pixels (as xwd dumps them) read as the 40x25 screen: each
/// cell's glyph found in the VGA font, with its colours as 0xRRGGBB.
class WindowPicture {
 public:
  /// Nothing when `xwd` is not a 32-bit dump.
  static std::optional<WindowPicture> parse(const std::string& xwd);

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t pixel(int x, int y) const {
    return pixels_[static_cast<size_t>(y * width_ + x)];
  }
  const PictureLayout& layout() const { return layout_; }
  /// The cell at row, column (from 1).
  ShownCell cell(int row, int column, const GlyphSet& glyphs) const;
  /// The codes of the cells on `row` from `column`, `length` long.
  std::string text(int row, int column, int length,
                   const GlyphSet& glyphs) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  PictureLayout layout_;
};

/// The real interactive program in a window on `server`, started with
/// `args` in a fresh folder of its own, standard input from /dev/null.
class WindowSession {
 public:
  static constexpr std::chrono::seconds kLimit{20};

  explicit WindowSession(const XServer* server);
  /// Kills the program if it still runs.
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  /// From the next `start` on, the program's audio goes through SDL's disk
  /// driver into `file` instead of the dummy driver, which keeps nothing.
  void recordAudioTo(const std::filesystem::path& file) { audioFile_ = file; }
  /// Starts the program, on the server's display unless `withDisplay` is
  /// false (then on none); false when it could not be.
  bool start(const std::vector<std::string>& args, bool withDisplay = true);
  /// Waits until the window "Linefitter" is shown; false at the deadline.
  bool waitForWindow();
  /// Dumps the window's pixels until `condition` holds of them; false when
  /// it has not by the deadline.
  bool waitFor(const std::function<bool(const WindowPicture&)>& condition);
  /// Waits until `text` is shown at row, column.
  bool waitForText(int row, int column, const std::string& text);
  /// The latest picture's 25 rows, for failure messages.
  std::string screenText() const;

  /// xdotool key with these key names, sent to the window.
  bool keys(const std::vector<std::string>& names);
  /// xdotool type of `text`, sent to the window.
  bool type(const std::string& text);
  /// `text` typed without a pause between its keys, as a paste comes.
  bool paste(const std::string& text);
  bool closeWindow() const { return server_->closeWindow(windowId_); }
  /// Moves the window to the screen's top left corner, where all of it is
  /// seen, and gives it `width` by `height` pixels.
  bool resize(int width, int height);
  /// The program's exit status, once it has ended within the deadline.
  std::optional<int> exitStatus();

  const GlyphSet& glyphs() const { return *glyphs_; }
  const std::filesystem::path& folder() const { return folder_.path(); }
  /// What the program wrote on standard error.
  std::string errors() const;

 private:
  const XServer* server_;
  test::TempDir folder_;
  std::optional<GlyphSet> glyphs_;
  pid_t pid_ = -1;
  std::string windowId_;
  std::optional<WindowPicture> latest_;
  std::filesystem::path audioFile_;
};

}  // namespace lf::e2e
