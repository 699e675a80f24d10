#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/clock.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "host/glyph_set.h"
#include "host/window_keys.h"
#include "host/window_renderer.h"

namespace lf {

class FrameTicker;
class SdlVideo;

/// Whether the environment names a display for the window: DISPLAY,
/// WAYLAND_DISPLAY, or a video driver asked for by SDL_VIDEODRIVER. Without
/// one, the window cannot open, and SDL is best not loaded at all: its
/// drivers report their failures on standard error.
bool displayNamed();

/// The PC console in a window of its own, through SDL2: shows the screen
/// model in the VGA text mode's pixels (WindowRenderer) and reads SDL's key
/// presses and typed text as PC keys (WindowKeys).
///
/// A frame is drawn only when the screen changed, at most one every 16 ms,
/// and it repaints only the cells that changed. Events are taken from SDL on
/// the program's thread: at every keyboard operation once a frame period
/// has passed (a ticker thread marks it, so that a key test between frames
/// costs one atomic load), and while the program waits for a key, which
/// blocks in SDL until an event, a frame or a blink is due.
///
/// Alt+Enter toggles full screen; resizing rescales the picture; closing
/// the window ends the program as SIGHUP does (ProgramExit{129}). The exit
/// signals end it through the next keyboard operation with ProgramExit{128 +
/// signal}.
///
/// Everything runs on the program's thread. The keyboard that the first
/// keyboard operation names must outlive the window.
class Window : public Display, public KeySource {
 public:
  /// `clock` paces the frames. With `squarePixels` the picture keeps the
  /// VGA's pixels square instead of its 4:3 shape.
  Window(Clock* clock, bool squarePixels);
  /// Closes the window and gives the signals back.
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Loads SDL2 and SDL2_ttf, reads the VGA font and opens the window
  /// "Linefitter" on the display. Otherwise false with `why` saying what is
  /// needed.
  bool open(std::string* why);

  /// 40 and 80 columns once open.
  bool hasTextMode(int columns) override;
  /// Draws when a frame is due.
  void screenChanged(const Screen& screen) override;
  /// Once a frame period has passed: takes SDL's events, acts on noted
  /// signals (may throw ProgramExit) and draws when the screen changed.
  void service(Keyboard* keyboard) override;
  /// Draws, then blocks until an event arrives (keys are delivered), a
  /// signal is noted or `limit` has passed.
  void waitForInput(Keyboard* keyboard,
                    std::chrono::nanoseconds limit) override;

 private:
  static constexpr std::chrono::nanoseconds kFrame{16'000'000};
  static constexpr std::chrono::nanoseconds kBlinkPhase{228'571'429};

  /// Takes every waiting event; true when a key was delivered.
  bool takeEvents(Keyboard* keyboard);
  void handle(const SDL_Event& event, Keyboard* keyboard, bool* delivered);
  void actOnSignals();
  void toggleFullScreen();
  /// Takes the window's surface again (after a resize) and paints all.
  void takeSurface();
  void draw();
  bool screenBlinks() const;

  Clock* clock_;
  bool squarePixels_;
  bool open_ = false;
  std::unique_ptr<SdlVideo> sdl_;
  SDL_Window* window_ = nullptr;
  std::optional<GlyphSet> glyphs_;
  std::unique_ptr<WindowRenderer> renderer_;
  // The surface the renderer draws into, and its size when it was taken.
  SDL_Surface* surface_ = nullptr;
  PictureSize surfaceSize_;
  WindowKeys keys_;
  const Screen* screen_ = nullptr;
  bool dirty_ = false;
  std::chrono::nanoseconds lastFrame_{0};
  bool blinking_ = false;  // some cell blinks
  bool blinkOn_ = true;
  std::chrono::nanoseconds blinkFlip_{0};
  Uint32 wakeEvent_ = 0;
  // Set by the ticker a frame period after the last frame or event check.
  std::atomic<bool> frameDue_{true};
  std::unique_ptr<FrameTicker> ticker_;
};

}  // namespace lf
