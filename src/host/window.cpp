/*
 * Shows the screen model in an SDL window and passes the window's keys to the keyboard. While the
 * program runs, `frameDue_` sets the pace: a draw clears it and arms the ticker, which sets it
 * again after a frame period, and until then changes only mark the screen dirty. While the program
 * waits for input, the loop in `waitForInput` reckons the times of frames and blinks itself and
 * sleeps inside SDL. Closing the window and exit signals leave as a thrown `ProgramExit`, so
 * callers of the service and wait methods must let it pass.
 */
#include "host/window.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "host/frame_ticker.h"
#include "host/sdl_video.h"
#include "host/terminal_signals.h"
#include "host/window_font.h"

namespace lf {

namespace {

constexpr const char* kTitle = "Linefitter";
// The exit status of a closed window: that of the hangup it stands for.
constexpr int kClosedStatus = 128 + SIGHUP;

// Whole milliseconds until `left` has passed, rounded up so that a wait that
// times out is never early.
int waitMilliseconds(std::chrono::nanoseconds left) {
  // 1.2 ms becomes 2, and a time already past becomes 0.
  return static_cast<int>(std::max<int64_t>(
      0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

// SDL falls back to drivers that show nothing when no display can be
// opened; a window there would run unseen. Asked for by name, they serve.
bool showsNothing(const char* driver) {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return false;
  for (const char* unseen : {"offscreen", "dummy", "evdev"}) {
    if (driver != nullptr && std::strcmp(driver, unseen) == 0) return true;
  }
  return false;
}

}  // namespace

bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

Window::Window(Clock* clock, bool squarePixels)
    : clock_(clock), squarePixels_(squarePixels) {}

Window::~Window() {
  if (ticker_) {
    // The handlers write to the ticker's pipe.
    removeTerminalSignals();
    ticker_.reset();
  }
  if (window_ != nullptr) sdl_->destroyWindow(window_);
  // `open` sets this right after SDL's video has started, so it also tells that there is video to
  // quit when a later step of `open` failed.
  if (wakeEvent_ != 0) sdl_->quitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(std::string* why) {
  if (open_) return true;
  if (!sdl_) sdl_ = SdlVideo::load(why);
  if (!sdl_) return false;
  std::string firstWhy;
  for (const char* path : kVgaFontPaths) {
    std::string fontWhy;
    glyphs_ = loadVgaFont(*sdl_, path, &fontWhy);
    if (glyphs_) break;
    // The first font's reason is the one worth telling.
    if (firstWhy.empty()) firstWhy = fontWhy;
  }
  if (!glyphs_) {
    *why = firstWhy;
    return false;
  }

  // The program owns the signals; focus loss must not minimise a full
  // screen; the window's own pixels go to the X server without a GL
  // texture in between.
  sdl_->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl_->setHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  sdl_->setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The hints are set before this call because SDL looks at the one for signal handlers as it
  // starts.
  if (sdl_->initSubSystem(SDL_INIT_VIDEO) != 0) {
    *why = std::string("a display for the window is needed (") +
           sdl_->getError() + ")";
    return false;
  }
  wakeEvent_ = sdl_->registerEvents(1);
  if (showsNothing(sdl_->getCurrentVideoDriver())) {
    *why = "a display for the window is needed (DISPLAY or WAYLAND_DISPLAY)";
    return false;
  }
  // Neither callback draws. The first marks a frame as due; the second pushes an event that
  // `handle` ignores, whose only use is to end a wait inside SDL.
  ticker_ = std::make_unique<FrameTicker>(
      clock_, kFrame,
      [this] { frameDue_.store(true, std::memory_order_relaxed); },
      [this] {
        SDL_Event event{};
        event.type = wakeEvent_;
        sdl_->pushEvent(&event);
      });
  if (!ticker_->ok()) {
    ticker_.reset();
    *why = "a pipe for the window's frame ticker could not be made";
    return false;
  }
  // The handlers write to the ticker's pipe, so the ticker has to exist first.
  installTerminalSignals(ticker_->wakeFd());

  // Stays in force when SDL cannot tell how much of the display is usable.
  PictureSize size = smallestSize(squarePixels_);
  SDL_Rect usable;
  if (sdl_->getDisplayUsableBounds(0, &usable) == 0) {
    size = openingSize(usable.w, usable.h, squarePixels_);
  }
  window_ =
      sdl_->createWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         size.width, size.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    *why = std::string("the window could not be opened: ") + sdl_->getError();
    return false;
  }
  const PictureSize smallest = smallestSize(squarePixels_);
  sdl_->setWindowMinimumSize(window_, smallest.width, smallest.height);
  // The renderer writes whole 32-bit pixels. A display of 24-bit colour passes as long as it
  // stores each pixel in 4 bytes.
  SDL_Surface* surface = sdl_->getWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) {
    *why = "a display of 24 or 32 bits per pixel is needed for the window";
    return false;
  }
  std::array<uint32_t, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    // Red is in the high byte: 0xAA5500 is taken apart into 0xAA, 0x55 and 0x00, which `mapRgb`
    // puts in the surface's own order.
    const uint32_t rgb = kVgaColours[i];
    colours[i] = sdl_->mapRgb(surface->format, (rgb >> 16) & 0xff,
                              (rgb >> 8) & 0xff, rgb & 0xff);
  }
  renderer_ = std::make_unique<WindowRenderer>(&*glyphs_, colours);
  // Hands the surface to the renderer, so it must follow the renderer's creation.
  takeSurface();
  sdl_->startTextInput();
  open_ = true;
  return true;
}

bool Window::hasTextMode(int columns) {
  return open_ && (columns == 40 || columns == 80);
}

void Window::screenChanged(const Screen& screen) {
  // Only the address is kept: the screen must stay alive as long as this window may draw it.
  screen_ = &screen;
  dirty_ = true;
  if (frameDue_.load(std::memory_order_relaxed)) draw();
}

void Window::service(Keyboard* keyboard) {
  // Signals are acted on at every call, whereas events wait until a frame is due, which keeps
  // frequent calls cheap.
  if (signalNotesPending()) actOnSignals();
  if (!open_ || !frameDue_.load(std::memory_order_relaxed)) return;
  frameDue_.store(false, std::memory_order_relaxed);
  takeEvents(keyboard);
  if (blinking_ && clock_->now() >= blinkFlip_) dirty_ = true;
  if (dirty_) {
    draw();
  } else {
    // `draw` arms the ticker at its end. When nothing is drawn it has to be armed here, or
    // `frameDue_` would stay false.
    ticker_->arm();
  }
}

void Window::waitForInput(Keyboard* keyboard, std::chrono::nanoseconds limit) {
  if (!open_) {
    keyboard->blockForArrival(limit);
    actOnSignals();
    return;
  }
  const std::chrono::nanoseconds deadline = clock_->now() + limit;
  for (;;) {
    // The whole queue is emptied before returning, so keys that came together are delivered
    // together.
    const bool delivered = takeEvents(keyboard);
    actOnSignals();
    if (delivered) return;
    const std::chrono::nanoseconds now = clock_->now();
    if (blinking_ && now >= blinkFlip_) dirty_ = true;
    // `frameDue_` is not asked here; the time of the last frame limits the rate.
    if (dirty_ && now >= lastFrame_ + kFrame) draw();
    if (now >= deadline) return;
    std::chrono::nanoseconds wake = deadline;
    // The earliest reason to wake wins: with 500 ms to the deadline, a dirty screen and 12 ms to
    // the next frame, the wait is 12 ms.
    if (dirty_) wake = std::min(wake, lastFrame_ + kFrame);
    if (blinking_) wake = std::min(wake, blinkFlip_);
    // With a null event SDL leaves what arrived in the queue for `takeEvents`. At least 1 ms, so
    // that a moment already reached does not make the loop spin.
    sdl_->waitEventTimeout(nullptr, std::max(1, waitMilliseconds(wake - now)));
  }
}

bool Window::takeEvents(Keyboard* keyboard) {
  bool delivered = false;
  SDL_Event event;
  while (sdl_->pollEvent(&event)) handle(event, keyboard, &delivered);
  return delivered;
}

void Window::handle(const SDL_Event& event, Keyboard* keyboard,
                    bool* delivered) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramExit{kClosedStatus, ""};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramExit{kClosedStatus, ""};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // SDL's old surface is no longer valid after a size change.
          takeSurface();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The surface still holds the picture, so it is only shown again, not redrawn.
          sdl_->updateWindowSurface(window_);
          break;
        default:
          break;
      }
      return;
    case SDL_KEYDOWN: {
      const SDL_Keysym& keysym = event.key.keysym;
      if (keysym.scancode == SDL_SCANCODE_RETURN &&
          (keysym.mod & KMOD_ALT) != 0) {
        // Repeats of a held key are swallowed, or the window would flip back and forth.
        if (event.key.repeat == 0) toggleFullScreen();
        return;
      }
      const bool keypadCursor = keyboard->eventsAreOn(CursorKey::Left) ||
                                keyboard->eventsAreOn(CursorKey::Right);
      if (auto key = keys_.keyDown(keysym.scancode, keysym.mod, keypadCursor)) {
        keyboard->keyArrived(*key);
        *delivered = true;
      }
      return;
    }
    case SDL_TEXTINPUT:
      // One text event can carry several characters and so yield several keys.
      for (Key key : keys_.textInput(event.text.text)) {
        keyboard->keyArrived(key);
        *delivered = true;
      }
      return;
    default:
      return;
  }
}

void Window::actOnSignals() {
  if (!signalNotesPending()) return;
  SignalNotes notes = takeSignalNotes();
  // The shell's convention for an end by signal: SIGTERM (15) gives 143. An exit goes before a
  // stop noted at the same time.
  if (notes.exitSignal != 0) throw ProgramExit{128 + notes.exitSignal, ""};
  if (notes.stopAsked) stopProcessNow();
  // The process may have been stopped for a while, so the picture is sent to the display again.
  if ((notes.stopAsked || notes.continued) && window_ != nullptr) {
    sdl_->updateWindowSurface(window_);
  }
}

void Window::toggleFullScreen() {
  // SDL's desktop flag includes the bit of its plain full screen flag, so either kind counts as
  // full here.
  const bool full =
      (sdl_->getWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  sdl_->setWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::takeSurface() {
  SDL_Surface* surface = sdl_->getWindowSurface(window_);
  surface_ = surface;
  if (surface != nullptr) surfaceSize_ = {surface->w, surface->h};
  if (surface == nullptr || surface->format->BytesPerPixel != 4) {
    // An empty target keeps the renderer from drawing into the pixels of the former surface.
    renderer_->setTarget({}, {});
    return;
  }
  // SDL gives the pitch in bytes and the renderer takes it in pixels: 2560 becomes 640. It may
  // exceed the width where rows are padded.
  renderer_->setTarget({static_cast<uint32_t*>(surface->pixels), surface->w,
                        surface->h, surface->pitch / 4},
                       fitPicture(surface->w, surface->h, squarePixels_));
  dirty_ = true;
}

void Window::draw() {
  if (!open_ || screen_ == nullptr) return;
  // A size change whose event was missed or came in an order that left an
  // older surface (full screen without a window manager): the picture is
  // fitted again to the surface the window has now.
  if (SDL_Surface* now = sdl_->getWindowSurface(window_);
      now != surface_ ||
      (now != nullptr && PictureSize{now->w, now->h} != surfaceSize_)) {
    takeSurface();
  }
  const std::chrono::nanoseconds now = clock_->now();
  blinking_ = screenBlinks();
  // The next flip is reckoned from now, so after a long pause the phase changes once instead of
  // catching up on every flip missed.
  if (blinking_ && now >= blinkFlip_) {
    blinkOn_ = !blinkOn_;
    blinkFlip_ = now + kBlinkPhase;
  }
  std::vector<PixelRect> painted = renderer_->draw(*screen_, blinkOn_);
  // Only the rectangles that were painted are sent to the display; with none, SDL is not called.
  if (!painted.empty()) {
    std::vector<SDL_Rect> rects;
    rects.reserve(painted.size());
    for (const PixelRect& r : painted) {
      rects.push_back({r.x, r.y, r.width, r.height});
    }
    sdl_->updateWindowSurfaceRects(window_, rects.data(),
                                   static_cast<int>(rects.size()));
  }
  dirty_ = false;
  // Taken before the drawing began, so the time spent drawing counts towards the frame period.
  lastFrame_ = now;
  // Until the ticker says a period has passed, changes only mark the
  // screen and keyboard operations leave SDL alone.
  frameDue_.store(false, std::memory_order_relaxed);
  ticker_->arm();
}

bool Window::screenBlinks() const {
  // Rows and columns of the screen count from 1. The first blinking cell settles the answer.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= screen_->width(); ++column) {
      if (screen_->cell(row, column).blink) return true;
    }
  }
  return false;
}

}  // namespace lf
